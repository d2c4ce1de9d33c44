// A restless listener against a flaky station: the real window, started as
// the player starts it, takes thousands of random inputs (clicks and taps on
// what it shows, drags and swipes, the wheel, the keyboard, the media keys,
// the desktop's media controls, resizes, minimising) while its station
// misbehaves, and is closed at a random moment. After every input the
// listener's view of the player must hold together:
//   - the UI thread never stood still for longer than 200 ms once loaded;
//   - the status line holds one of the player's own texts;
//   - while the play image shows, no start is under way and nothing sounds;
//   - never more than one start under way;
//   - nothing read from a local file, nothing local handed to the desktop;
//   - no error reached the listener's error report.
// The run prints its seed; TOLVANE_MONKEY_SEED repeats it (as far as the
// network's timing lets it) and TOLVANE_MONKEY_SECONDS makes it longer.
#include "tests/monkey/flaky_station.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/stall_meter.h"
#include "tests/ui/menu_fixture.h"
#include "tests/ui/url_capture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <string>

namespace {

std::uint64_t SeedOfThisRun()
{
    const QByteArray given = qgetenv("TOLVANE_MONKEY_SEED");
    if (!given.isEmpty()) {
        bool ok = false;
        // A number, or a commit's hash (its first 16 hexadecimal digits).
        const std::uint64_t seed = given.left(16).toULongLong(&ok, given.size() > 10 ? 16 : 10);
        if (ok)
            return seed;
    }
    return std::random_device{}() * 4294967296ULL + std::random_device{}();
}

int SecondsOfThisRun()
{
    const int seconds = qEnvironmentVariableIntValue("TOLVANE_MONKEY_SECONDS");
    return seconds > 0 ? seconds : 40;
}

// Opens and reads in a folder, seen through inotify: the player must never
// open one of the local files its station points it at.
class FolderWatch {
public:
    explicit FolderWatch(const QString& Folder) : FDescriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (FDescriptor >= 0)
            inotify_add_watch(FDescriptor, QFile::encodeName(Folder).constData(), IN_OPEN | IN_ACCESS);
    }
    ~FolderWatch()
    {
        if (FDescriptor >= 0)
            ::close(FDescriptor);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    bool Watching() const { return FDescriptor >= 0; }
    // The names opened or read since the last look.
    QStringList Opened()
    {
        QStringList names;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t length = ::read(FDescriptor, buffer, sizeof buffer);
            if (length <= 0)
                return names;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                names.append(event->len ? QString::fromUtf8(event->name) : QStringLiteral("(the folder)"));
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int FDescriptor;
};

const std::set<QString> PlayerTexts = {
    QStringLiteral("Connecting..."),  QStringLiteral("Playing"),
    QStringLiteral("Stopped"),        QStringLiteral("Failed to Connect"),
    QStringLiteral("Connection Lost...Retrying..."), QStringLiteral("Network Connection Lost."),
    QStringLiteral("Paused"),
};

}   // namespace

class MonkeyTest : public MenuTest {
protected:
    void SetUp() override
    {
        Seed = SeedOfThisRun();
        std::cout << "monkey: seed " << Seed << " (TOLVANE_MONKEY_SEED=" << Seed << " repeats this run), "
                  << SecondsOfThisRun() << " s" << std::endl;
        Random.seed(Seed);
        ASSERT_TRUE(Decoys.isValid());
        for (const char* name : {"page.html", "document.xml", "picture.png", "now.png"}) {
            QFile decoy(Decoys.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(decoy.open(QIODevice::WriteOnly));
            decoy.write("not for the player");
        }
        Watch = std::make_unique<FolderWatch>(Decoys.path());
        ASSERT_TRUE(Watch->Watching());
        Station = std::make_unique<FlakyStation>(Seed, Decoys.path());
        MenuTest::SetUp();
        Form->Station.StationBaseURL = Station->BaseURL();
        // As the player starts: the reload a second after the window shows.
        Form->StartupTimer->SetEnabled(true);
    }

    void TearDown() override
    {
        MenuTest::TearDown();
        Station.reset();
    }

    int Between(int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Random); }
    template <typename T>
    const T& OneOf(const std::vector<T>& Items) { return Items[std::size_t(Between(0, int(Items.size()) - 1))]; }

    QPoint AnyPoint() { return {Between(0, Form->width() - 1), Between(0, Form->height() - 1)}; }

    // What a listener can see and reach: shown controls inside the window.
    QWidget* AnyShownControl()
    {
        std::vector<QWidget*> shown;
        for (QWidget* widget : Form->findChildren<QWidget*>()) {
            if (!widget->isVisible() || widget->width() <= 0 || widget->height() <= 0)
                continue;
            const QRect inWindow(widget->mapTo(Form.get(), QPoint(0, 0)), widget->size());
            if (inWindow.intersects(Form->rect()))
                shown.push_back(widget);
        }
        return shown.empty() ? Form.get() : OneOf(shown);
    }

    // As the window system delivers a key: press, then release.
    static void PressAndRelease(QWidget* Target, Qt::Key Key)
    {
        QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier);
        QCoreApplication::sendEvent(Target, &press);
        QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier);
        QCoreApplication::sendEvent(Target, &release);
    }

    void Input(const std::string& What, const std::function<void()>& Do)
    {
        Recent.push_back(What);
        if (Recent.size() > 40)
            Recent.pop_front();
        ++Inputs;
        Do();
    }

    void AnyInput()
    {
        const int kind = Between(0, 99);
        if (kind < 25) {
            QWidget* control = AnyShownControl();
            const QPoint at(Between(0, control->width() - 1), Between(0, control->height() - 1));
            Input("click on " + control->objectName().toStdString(),
                  [&] { QTest::mouseClick(control, Qt::LeftButton, {}, at); });
        } else if (kind < 35 && !Form->isMinimized()) {
            const QPoint at = AnyPoint();
            Input("tap", [&] { QTest::touchEvent(Form.get(), TouchScreen()).press(0, at).release(0, at); });
        } else if (kind < 45) {
            const QPoint from = AnyPoint();
            const QPoint to = Between(0, 1) ? AnyPoint() : from + QPoint(Between(-200, 200), 0);
            Input("drag", [&] { Drag(from, to, Between(1, 300)); });
        } else if (kind < 52) {
            const QPoint at = AnyPoint();
            const int delta = Between(0, 1) ? 120 : -120;
            Input("wheel", [&] {
                QWidget* target = Form->childAt(at) ? Form->childAt(at) : Form.get();
                const QPointF local = target->mapFrom(Form.get(), at);
                QWheelEvent wheel(local, Form->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, {}, Qt::NoScrollPhase,
                                  false);
                QCoreApplication::sendEvent(target, &wheel);
            });
        } else if (kind < 67) {
            const std::vector<Qt::Key> keys = {Qt::Key_Tab,    Qt::Key_Backtab,  Qt::Key_Return, Qt::Key_Enter,
                                               Qt::Key_Escape, Qt::Key_PageUp,   Qt::Key_PageDown, Qt::Key_Up,
                                               Qt::Key_Down,   Qt::Key_Space};
            const Qt::Key key = OneOf(keys);
            Input("key " + std::to_string(int(key)), [&] {
                PressAndRelease(QApplication::focusWidget() ? QApplication::focusWidget() : Form.get(), key);
            });
        } else if (kind < 77) {
            const std::vector<Qt::Key> keys = {Qt::Key_MediaTogglePlayPause, Qt::Key_MediaPlay, Qt::Key_MediaStop,
                                               Qt::Key_MediaNext, Qt::Key_MediaPrevious, Qt::Key_VolumeMute,
                                               Qt::Key_Back};
            const Qt::Key key = OneOf(keys);
            Input("media key " + std::to_string(int(key)), [&] { PressAndRelease(Form.get(), key); });
        } else if (kind < 87) {
            TMprisService& controls = *Form->Options.MediaControls;
            const std::vector<std::pair<std::string, std::function<void()>*>> calls = {
                {"MPRIS Play", &controls.OnPlay},         {"MPRIS Pause", &controls.OnPause},
                {"MPRIS Stop", &controls.OnStop},         {"MPRIS PlayPause", &controls.OnPlayPause},
                {"MPRIS Raise", &controls.OnRaise},
            };
            const auto& chosen = OneOf(calls);
            std::function<void()>* call = chosen.second;
            Input(chosen.first, [call] {
                if (*call)
                    (*call)();
            });
        } else if (kind < 92) {
            const QSize size(Between(240, 1200), Between(320, 1000));
            Input("resize", [&] { Form->resize(size); });
        } else if (kind < 96) {
            Input(Form->isMinimized() ? "restore" : "minimise", [&] {
                if (Form->isMinimized())
                    Form->showNormal();
                else
                    Form->showMinimized();
            });
        } else if (kind < 98) {
            const int pause = Between(100, 1000);
            Input("pause " + std::to_string(pause) + " ms", [&] { QTest::qWait(pause); });
        }
    }

    // The listener's view holds together. Returns false (with the failure
    // recorded) when it does not.
    bool Holds(bool Closed)
    {
        const QString status = Form->PlayerStatus->Text();
        EXPECT_TRUE(PlayerTexts.count(status)) << "the status line reads \"" << status.toStdString() << '"';
        const bool stoppedShown = Form->PlayButton->Visible() || Closed;
        if (stoppedShown) {
            EXPECT_FALSE(Form->Playback.StartUnderWay()) << "a start under way while the play image shows";
            EXPECT_NE(Form->MediaPlayer1->State(), TMediaState::Playing) << "sound while the play image shows";
        }
        // A run whose step has just run ends a moment later: only a second
        // look that still finds two counts.
        if (Form->Work.StartupThreads.Active() > 1) {
            QTest::qWait(50);
            EXPECT_LE(Form->Work.StartupThreads.Active(), 1) << "more than one start under way";
        }
        // The reload's builds may take their time: measured from its end on.
        const bool loading = Form->NoDataMsg->Visible() && !Closed;
        if (loading || WasLoading)
            Stalls = std::make_unique<TStallMeter>();
        else
            EXPECT_LE(Stalls->LongestMs(), 200.0 * SanitizerSlowdown) << "the UI thread stood still";
        WasLoading = loading;
        const QStringList opened = Watch->Opened();
        EXPECT_TRUE(opened.isEmpty()) << "local files opened: " << opened.join(", ").toStdString();
        for (const QString& address : Desktop.Opened)
            EXPECT_FALSE(address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
                << "handed to the desktop: " << address.toStdString();
        EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
        return !HasFailure();
    }

    void PrintRecentInputs() const
    {
        std::cout << "monkey: seed " << Seed << ", " << Inputs << " inputs; the last ones:\n";
        for (const std::string& input : Recent)
            std::cout << "  " << input << '\n';
        std::cout << std::flush;
    }

    std::uint64_t Seed = 0;
    std::mt19937_64 Random;
    QTemporaryDir Decoys;
    std::unique_ptr<FolderWatch> Watch;
    std::unique_ptr<FlakyStation> Station;
    UrlCapture Desktop;
    std::unique_ptr<TStallMeter> Stalls = std::make_unique<TStallMeter>();
    bool WasLoading = true;
    std::deque<std::string> Recent;
    int Inputs = 0;
};

TEST_F(MonkeyTest, ARestlessListenerAndAFlakyStation)
{
    ShowWindow();
    QTimer disturbances;
    QObject::connect(&disturbances, &QTimer::timeout, [this, &disturbances] {
        Station->DisturbTheStream();
        disturbances.setInterval(Between(1000, 6000));
    });
    disturbances.start(3000);

    const qint64 runMs = qint64(SecondsOfThisRun()) * 1000;
    // The close comes somewhere in the second half of the run.
    const qint64 closeAtMs = runMs / 2 + Between(0, int(runMs / 2));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < closeAtMs) {
        AnyInput();
        QTest::qWait(Between(0, 20));
        if (!Holds(false)) {
            PrintRecentInputs();
            return;
        }
    }

    Input("close", [&] { Form->close(); });
    // For a second after the close: no start, no sound.
    QElapsedTimer afterClose;
    afterClose.start();
    while (afterClose.elapsed() < 1000) {
        QTest::qWait(50);
        EXPECT_EQ(Form->Work.StartupThreads.Active(), 0) << "a start under way after the close";
        if (!Holds(true)) {
            PrintRecentInputs();
            return;
        }
    }
    disturbances.stop();
    std::cout << "monkey: " << Inputs << " inputs in " << clock.elapsed() / 1000 << " s, seed " << Seed << std::endl;
}
