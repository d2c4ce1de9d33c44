// The desktop's media controls: how long a Play from the bus takes to show as
// "Playing" on the bus, and what telling the desktop of a change costs the UI
// thread.
//
//   bench_media_controls [RUNS]     RUNS starts and stops (default 10)
//
// Runs the window offscreen with the null audio output against a local endless
// MP3 stream, and its media controls on a bus daemon of its own.
#include "bench/support/bench_support.h"
#include "platform/mpris/mpris_service.h"
#include "tests/support/local_server.h"
#include "tests/support/private_session_bus.h"
#include "ui/main/Unit1.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// The PlaybackStatus values the desktop is told of, as they arrive.
class StatusRecorder : public QObject {
    Q_OBJECT
public:
    QStringList Statuses;
public slots:
    void Changed(const QString&, const QVariantMap& Properties, const QStringList&)
    {
        if (Properties.contains(QStringLiteral("PlaybackStatus")))
            Statuses.append(Properties.value(QStringLiteral("PlaybackStatus")).toString());
    }
};

double ThreadCpuMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

void PrintSpread(const char* What, std::vector<double> Values, const char* Unit)
{
    if (Values.empty())
        return;
    std::sort(Values.begin(), Values.end());
    std::printf("%-52s min %8.2f  median %8.2f  max %8.2f %s\n", What, Values.front(), Values[Values.size() / 2],
                Values.back(), Unit);
}

}   // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    UseHeadlessDefaults();
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    LocalServer server;
    server.ServeEndlessAudio("/stream.mp3", TestAudioLoop(), 12000);
    PrivateSessionBus bus;
    if (bus.Address.isEmpty()) {
        std::fprintf(stderr, "dbus-daemon did not start\n");
        return 1;
    }
    qputenv("TOLVANE_STATION_URL", server.BaseURL().toUtf8());
    TMprisService controls;
    TForm1Options options;
    options.MediaControls = &controls;
    TForm1 form(nullptr, std::move(options));
    form.StartupTimer->SetEnabled(false);
    form.Station.StreamURL = server.URL("/stream.mp3");
    controls.Register(bus.Connect(QStringLiteral("bench-player")));
    if (!QTest::qWaitFor([&] { return controls.NameOwned(); }, 5000)) {
        std::fprintf(stderr, "the player did not get its bus name\n");
        return 1;
    }
    QDBusConnection client = bus.Connect(QStringLiteral("bench-client"));
    StatusRecorder recorder;
    client.connect(TMprisService::BusName, TMprisService::ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                   QStringLiteral("PropertiesChanged"), &recorder, SLOT(Changed(QString, QVariantMap, QStringList)));

    // 1. Play on the bus until the desktop hears "Playing".
    std::vector<double> toWindow;
    std::vector<double> toBus;
    for (int run = 0; run < runs; ++run) {
        form.StopButtonClick(nullptr);
        // The stop of the run before, told to the desktop first (none before the first run).
        (void)QTest::qWaitFor(
            [&] { return !recorder.Statuses.isEmpty() && recorder.Statuses.last() == QStringLiteral("Stopped"); },
            run == 0 ? 200 : 5000);
        recorder.Statuses.clear();
        const QDBusMessage play = QDBusMessage::createMethodCall(
            TMprisService::BusName, TMprisService::ObjectPath, QStringLiteral("org.mpris.MediaPlayer2.Player"),
            QStringLiteral("Play"));
        QElapsedTimer clock;
        clock.start();
        client.asyncCall(play);
        if (!QTest::qWaitFor([&] { return form.PlayerStatus->Text() == QStringLiteral("Playing"); }, 20000)) {
            std::fprintf(stderr, "run %d did not play: %s\n", run, qPrintable(form.PlayerStatus->Text()));
            continue;
        }
        toWindow.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (!QTest::qWaitFor([&] { return recorder.Statuses.contains(QStringLiteral("Playing")); }, 5000))
            continue;
        toBus.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    form.StopButtonClick(nullptr);
    std::printf("%d starts of a local stream from Play on the bus:\n", runs);
    PrintSpread("  to \"Playing\" in the window", toWindow, "ms");
    PrintSpread("  to PlaybackStatus \"Playing\" at the desktop", toBus, "ms");

    // 2. What a change costs the UI thread: the service alone (compare and
    // send), the window's whole path (its now-playing line changes, its state
    // is gathered, compared and sent), and a publication that finds nothing
    // changed. Repaints and the bus's own thread are not counted.
    constexpr int changes = 20000;
    const auto measure = [&](const std::function<void(int)>& Step) {
        const double cpu = ThreadCpuMicroseconds();
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < changes; ++i)
            Step(i);
        const double wall = double(clock.nsecsElapsed()) / 1e3 / changes;
        const double thread = (ThreadCpuMicroseconds() - cpu) / changes;
        QCoreApplication::processEvents();
        return std::pair(wall, thread);
    };
    TMprisState state = controls.Published();
    const auto service = measure([&](int i) {
        state.Title = i % 2 ? QStringLiteral("Song A") : QStringLiteral("Song B");
        controls.Publish(state);
    });
    const auto window = measure(
        [&](int i) { form.Playback.ShowNowPlayingTitle(i % 2 ? QStringLiteral("Song C") : QStringLiteral("Song D")); });
    // A change signalled with nothing changed: the window gathers its state, the service finds it the same.
    const auto unchanged = measure([&](int) { emit form.Playback.VolumeChanged(form.Playback.Volume()); });
    std::printf("PropertiesChanged on the UI thread, per change (%d changes each):\n", changes);
    std::printf("  service: compare and send Metadata         %8.2f us wall  %8.2f us thread CPU\n", service.first,
                service.second);
    std::printf("  window: new now-playing line to the bus     %8.2f us wall  %8.2f us thread CPU\n", window.first,
                window.second);
    std::printf("  window: same state again, nothing sent      %8.2f us wall  %8.2f us thread CPU\n", unchanged.first,
                unchanged.second);
    return 0;
}

#include "bench_media_controls.moc"
