// The desktop's media controls: the player's MPRIS2 service on a private
// session bus, driven as the desktop and `playerctl` drive it, against a
// window that plays a local stream.
#include "tests/support/private_session_bus.h"
#include "tests/ui/live_fixture.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>

namespace {

const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString RootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// Nested maps arrive still marshalled.
QVariantMap AsMap(const QVariant& Value)
{
    if (Value.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(Value.value<QDBusArgument>());
    return Value.toMap();
}

}   // namespace

// Every PropertiesChanged the player sends, in order.
class PropertiesRecorder : public QObject {
    Q_OBJECT
public:
    QList<QVariantMap> Changes;

public slots:
    void Changed(const QString& Interface, const QVariantMap& Properties, const QStringList&)
    {
        if (Interface == PlayerInterface)
            Changes.append(Properties);
    }
};

class MediaControlsTest : public WithPrivateSessionBus<LiveTest> {
protected:
    void SetUp() override
    {
        WithPrivateSessionBus::SetUp();
        if (!Bus)
            return;
        Form->Station.StreamURL = Server.URL("/stream.mp3");
        Form->Options.MediaControls->Register(Bus->Connect(PlayerConnection));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Options.MediaControls->NameOwned(); }, 5000));
        ASSERT_TRUE(Client().connect(TMprisService::BusName, TMprisService::ObjectPath, PropertiesInterface,
                                     QStringLiteral("PropertiesChanged"), &Recorder,
                                     SLOT(Changed(QString, QVariantMap, QStringList))));
    }
    QDBusConnection Client() const { return Bus->Connect(ClientConnection); }

    // A call as the desktop makes it; the player answers on this same thread,
    // so the test waits with the event loop running.
    QDBusMessage Call(const QString& Interface, const QString& Method, const QVariantList& Arguments = {})
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(TMprisService::BusName, TMprisService::ObjectPath, Interface, Method);
        call.setArguments(Arguments);
        QDBusPendingCall pending = Client().asyncCall(call, 5000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 10000)) << Method.toStdString();
        return pending.reply();
    }
    QVariant Property(const QString& Interface, const QString& Name)
    {
        const QDBusMessage reply = Call(PropertiesInterface, QStringLiteral("Get"), {Interface, Name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }
    void SetVolume(double Volume)
    {
        Call(PropertiesInterface, QStringLiteral("Set"),
             {PlayerInterface, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(Volume))});
    }

    // Every change sent before now has arrived: a change of the test's own
    // (a volume no row uses) comes after them on the bus, and is dropped again.
    void Settle()
    {
        const qsizetype before = Recorder.Changes.size();
        const double volume = Form->Playback.Volume();
        Form->Playback.SetVolume(volume == 0.123 ? 0.321 : 0.123);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return Recorder.Changes.size() > before && Recorder.Changes.last().contains(QStringLiteral("Volume"));
            },
            5000));
        Recorder.Changes.removeLast();
        Form->Playback.SetVolume(volume);
        const qsizetype settled = Recorder.Changes.size() + 1;
        ASSERT_TRUE(QTest::qWaitFor([&] { return Recorder.Changes.size() == settled; }, 5000));
        Recorder.Changes.removeLast();
    }

    // The window playing the stream, as after a start by the listener.
    void PlayFromWindow()
    {
        Form->PlayButtonClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Form->PlayerStatus->Text() == QStringLiteral("Playing"); }, 20000));
    }
    // The window stopped by the listener: the play image shows.
    void StopFromWindow() { Form->StopButtonClick(nullptr); }

    const QString PlayerConnection = QStringLiteral("tolvane-test-mpris-player");
    const QString ClientConnection = QStringLiteral("tolvane-test-mpris-client");
    PropertiesRecorder Recorder;
};

struct MethodRow {
    const char* Name;
    bool StartPlaying;
    const char* Method;
    // What the window shows afterwards; an empty status means unchanged.
    const char* Status;
    const char* PlaybackStatus;
    // The PlaybackStatus changes the desktop is told of.
    QStringList Announced;
};

// Rows are named by their name, in test lists and failures alike.
void PrintTo(const MethodRow& Row, std::ostream* Out)
{
    *Out << Row.Name;
}

class MediaControlsMethodTest : public MediaControlsTest, public ::testing::WithParamInterface<MethodRow> {};

TEST_P(MediaControlsMethodTest, MethodsActAsTheMediaKeys)
{
    const MethodRow& row = GetParam();
    if (row.StartPlaying)
        PlayFromWindow();
    else
        StopFromWindow();
    Settle();
    Recorder.Changes.clear();
    const QString statusBefore = Form->PlayerStatus->Text();

    const QDBusMessage reply = Call(PlayerInterface, QString::fromLatin1(row.Method));
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const QString status = *row.Status ? QString::fromLatin1(row.Status) : statusBefore;
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->PlayerStatus->Text() == status; }, 20000))
        << Form->PlayerStatus->Text().toStdString();
    Settle();

    EXPECT_EQ(Property(PlayerInterface, QStringLiteral("PlaybackStatus")).toString(),
              QString::fromLatin1(row.PlaybackStatus));
    QStringList announced;
    for (const QVariantMap& change : Recorder.Changes)
        if (change.contains(QStringLiteral("PlaybackStatus")))
            announced.append(change.value(QStringLiteral("PlaybackStatus")).toString());
    EXPECT_EQ(announced, row.Announced);
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MediaControlsMethodTest,
    ::testing::Values(
        MethodRow{"PlayFromStopped", false, "Play", "Playing", "Playing", {QStringLiteral("Playing")}},
        MethodRow{"PlayWhilePlaying", true, "Play", "", "Playing", {}},
        MethodRow{"StopWhilePlaying", true, "Stop", "Stopped", "Stopped", {QStringLiteral("Stopped")}},
        MethodRow{"PlayPauseFromStopped", false, "PlayPause", "Playing", "Playing", {QStringLiteral("Playing")}},
        MethodRow{"PlayPauseWhilePlaying", true, "PlayPause", "Stopped", "Stopped", {QStringLiteral("Stopped")}},
        // A live stream cannot wait where it was: pausing stops it.
        MethodRow{"PauseWhilePlaying", true, "Pause", "Stopped", "Stopped", {QStringLiteral("Stopped")}},
        // Unlike the next-track key, Next never starts the stream.
        MethodRow{"NextWhileStopped", false, "Next", "", "Stopped", {}},
        MethodRow{"PreviousWhilePlaying", true, "Previous", "", "Playing", {}}),
    [](const ::testing::TestParamInfo<MethodRow>& info) { return std::string(info.param.Name); });

TEST_F(MediaControlsTest, VolumeIsClampedAndAnnouncedOnlyWhenItChanges)
{
    struct Row {
        const char* Name;
        double Asked;
        double Volume;
        bool Announced;
    };
    const Row rows[] = {
        {"half", 0.5, 0.5, true},
        {"the same again", 0.5, 0.5, false},
        {"above full", 1.7, 1.0, true},
        {"below silent", -0.3, 0.0, true},
        {"silent again", 0.0, 0.0, false},
        {"not a number", std::nan(""), 0.0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Settle();
        Recorder.Changes.clear();
        SetVolume(row.Asked);
        EXPECT_DOUBLE_EQ(Form->MediaPlayer1->Volume(), row.Volume);
        EXPECT_DOUBLE_EQ(Property(PlayerInterface, QStringLiteral("Volume")).toDouble(), row.Volume);
        Settle();
        ASSERT_EQ(Recorder.Changes.size(), row.Announced ? 1 : 0);
        if (row.Announced) {
            EXPECT_EQ(Recorder.Changes[0].keys(), QStringList{QStringLiteral("Volume")});
            EXPECT_DOUBLE_EQ(Recorder.Changes[0].value(QStringLiteral("Volume")).toDouble(), row.Volume);
        }
    }
}

TEST_F(MediaControlsTest, MetadataFollowsTheNowPlayingLine)
{
    StartPlaying();
    EndLoading();
    Settle();
    Recorder.Changes.clear();

    const QString picture = Live.URL("/pictures/song-a.png");
    ServeNowPlaying(NowPlayingDocument("Song A", picture));
    Form->MetaDataTimerTimer(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Recorder.Changes.isEmpty(); }, 5000));
    QVariantMap metadata = AsMap(Recorder.Changes[0].value(QStringLiteral("Metadata")));
    const QVariant trackId = metadata.value(QStringLiteral("mpris:trackid"));
    EXPECT_FALSE(trackId.value<QDBusObjectPath>().path().isEmpty());
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Song A"));
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:artist")).toStringList(), QStringList{QStringLiteral("Tolvane Radio")});
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:artUrl")).toString(), picture);
    // What a desktop reads later is what it was told.
    EXPECT_EQ(AsMap(Property(PlayerInterface, QStringLiteral("Metadata"))), metadata);

    // The same line again: nothing to tell. The poll must have ended before
    // the next one, which it would otherwise stand for.
    Recorder.Changes.clear();
    Form->MetaDataTimerTimer(nullptr);
    ASSERT_TRUE(PollArrived());
    Settle();
    EXPECT_TRUE(Recorder.Changes.isEmpty());

    // A new line keeps the track id; a picture address that is not a web
    // address is not handed to the desktop.
    ServeNowPlaying(NowPlayingDocument("Song B", "file:///etc/passwd"));
    Form->MetaDataTimerTimer(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Recorder.Changes.isEmpty(); }, 5000));
    metadata = AsMap(Recorder.Changes[0].value(QStringLiteral("Metadata")));
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Song B"));
    EXPECT_FALSE(metadata.contains(QStringLiteral("mpris:artUrl")));
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>(),
              trackId.value<QDBusObjectPath>());

    // After a stop the picture goes with the line: the station's name has none.
    ServeNowPlaying(NowPlayingDocument("Song C", picture));
    Form->MetaDataTimerTimer(nullptr);
    ASSERT_TRUE(PollArrived());
    Settle();
    ASSERT_EQ(AsMap(Property(PlayerInterface, QStringLiteral("Metadata"))).value(QStringLiteral("mpris:artUrl")),
              picture);
    Form->StopButtonClick(nullptr);
    Settle();
    metadata = AsMap(Property(PlayerInterface, QStringLiteral("Metadata")));
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Tolvane Radio"));
    EXPECT_FALSE(metadata.contains(QStringLiteral("mpris:artUrl")));
}

// The desktop and a screen reader get the line as the feed sent it: the label
// takes an "&" for an accelerator mark and shows none, and the version text
// the logo's taps put on the label is no title.
TEST_F(MediaControlsTest, TheTitleIsTheLineAsSentNotAsTheLabelShowsIt)
{
    StartPlaying();
    EndLoading();
    Settle();
    const QString line = QStringLiteral("Night Shipping & Stars");
    ServeNowPlaying(NowPlayingDocument(line, QString()));
    Recorder.Changes.clear();
    Form->MetaDataTimerTimer(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Recorder.Changes.isEmpty(); }, 5000));
    EXPECT_EQ(AsMap(Recorder.Changes.last().value(QStringLiteral("Metadata"))).value(QStringLiteral("xesam:title")),
              line);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Form->MetaData);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->text(QAccessible::Name), line);

    for (int tap = 0; tap < 4; ++tap)
        Form->LogoImageClick(nullptr);
    ASSERT_EQ(Form->MetaData->Text(), QStringLiteral("Version 1.1 (Build 4)"));
    Settle();
    EXPECT_EQ(AsMap(Property(PlayerInterface, QStringLiteral("Metadata"))).value(QStringLiteral("xesam:title")), line);
    // The screen reader reads what the label shows meanwhile.
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Version 1.1 (Build 4)"));
}

// A line whose controls could reach beyond it: the desktop, the label and a
// screen reader get the same cleaned text, and a line that differs from it
// only by what cleaning takes out is no new line.
TEST_F(MediaControlsTest, EveryPlaceGetsTheSameCleanedLine)
{
    StartPlaying();
    EndLoading();
    Settle();
    const QString cleaned = QStringLiteral(u"Morning Tide [1m\u202Egpj.exe\u202C");
    ServeNowPlaying("<nowplaying><LIVETEXT>Morning&#10;Tide &#27;[1m&#x202E;gpj.exe</LIVETEXT><LIVEURL/></nowplaying>");
    Recorder.Changes.clear();
    Form->MetaDataTimerTimer(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Recorder.Changes.isEmpty(); }, 5000));
    EXPECT_EQ(AsMap(Recorder.Changes.last().value(QStringLiteral("Metadata"))).value(QStringLiteral("xesam:title")),
              cleaned);
    EXPECT_EQ(Form->MetaData->Text(), cleaned);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Form->MetaData);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->text(QAccessible::Name), cleaned);

    // Other controls in the same places: the same line, nothing to tell.
    ServeNowPlaying("<nowplaying><LIVETEXT>Morning&#9;Tide &#7;[1m&#x202E;gpj.exe&#x202C;</LIVETEXT><LIVEURL/>"
                    "</nowplaying>");
    Recorder.Changes.clear();
    Form->MetaDataTimerTimer(nullptr);
    ASSERT_TRUE(PollArrived());
    Settle();
    EXPECT_TRUE(Recorder.Changes.isEmpty());
    EXPECT_EQ(Form->MetaData->Text(), cleaned);
}

TEST_F(MediaControlsTest, TheApplicationInterface)
{
    EXPECT_EQ(Property(RootInterface, QStringLiteral("Identity")).toString(), QStringLiteral("Tolvane Radio"));
    EXPECT_EQ(Property(RootInterface, QStringLiteral("DesktopEntry")).toString(),
              QStringLiteral("org.tolvane.RadioPlayer"));
    for (const char* name : {"CanQuit", "CanRaise"})
        EXPECT_TRUE(Property(RootInterface, QString::fromLatin1(name)).toBool()) << name;
    for (const char* name : {"HasTrackList", "CanSetFullscreen"})
        EXPECT_FALSE(Property(RootInterface, QString::fromLatin1(name)).toBool()) << name;
    for (const char* name : {"CanGoNext", "CanGoPrevious", "CanSeek"})
        EXPECT_FALSE(Property(PlayerInterface, QString::fromLatin1(name)).toBool()) << name;

    // Raise brings a minimised window back; Quit closes it as its close does.
    Form->showMinimized();
    Call(RootInterface, QStringLiteral("Raise"));
    EXPECT_FALSE(Form->isMinimized());
    EXPECT_FALSE(Form->isHidden());
    Call(RootInterface, QStringLiteral("Quit"));
    EXPECT_TRUE(Form->isHidden());
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

TEST_F(MediaControlsTest, WithoutTheNameThePlayerRunsOn)
{
    // The name is taken by this window: a second one runs without it, and so
    // does one without any bus.
    TMprisService second;
    second.Register(Bus->Connect(QStringLiteral("tolvane-test-mpris-second")));
    TMprisService unconnected;
    unconnected.Register(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                       QStringLiteral("tolvane-test-mpris-none")));
    unconnected.Publish(TMprisState{true, QStringLiteral("Song"), {}, {}, 0.5});
    Settle();
    EXPECT_FALSE(second.NameOwned());
    EXPECT_FALSE(unconnected.NameOwned());
    EXPECT_TRUE(Form->Options.MediaControls->NameOwned());
    QDBusConnection::disconnectFromBus(QStringLiteral("tolvane-test-mpris-none"));
}

// playerctl, as a listener uses it from a terminal or a key binding.
TEST_F(MediaControlsTest, PlayerctlDrivesThePlayer)
{
    const QString playerctl = QStandardPaths::findExecutable(QStringLiteral("playerctl"));
    if (playerctl.isEmpty())
        GTEST_SKIP() << "playerctl is not installed (scripts/install-deps.sh installs it)";
    const auto run = [&](const QStringList& Arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), Bus->Address);
        process.setProcessEnvironment(environment);
        process.start(playerctl, Arguments);
        EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000));
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    };
    StopFromWindow();
    EXPECT_EQ(run({QStringLiteral("--list-all")}), QStringLiteral("tolvane_radio"));
    const QStringList player{QStringLiteral("--player=tolvane_radio")};
    EXPECT_EQ(run(player + QStringList{QStringLiteral("status")}), QStringLiteral("Stopped"));

    run(player + QStringList{QStringLiteral("play-pause")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->PlayerStatus->Text() == QStringLiteral("Playing"); }, 20000));
    EXPECT_EQ(run(player + QStringList{QStringLiteral("status")}), QStringLiteral("Playing"));
    EXPECT_EQ(run(player + QStringList{QStringLiteral("metadata"), QStringLiteral("artist")}),
              QStringLiteral("Tolvane Radio"));

    run(player + QStringList{QStringLiteral("stop")});
    EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Stopped"));
    EXPECT_EQ(run(player + QStringList{QStringLiteral("status")}), QStringLiteral("Stopped"));
}

#include "media_controls_test.moc"
