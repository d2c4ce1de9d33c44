// One player per desktop session, as a listener meets it: the real executable
// launched as a process on a private session bus, against a local station.
// A second launch brings the first forward and ends; --play, --stop, --toggle
// and --quit act on the running player; without one they fail and say so.
#include "tests/support/local_server.h"
#include "tests/support/private_session_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Owning the first name is the tests' sign that a player runs in the session; the second is where
// its playback status is read.
const QString PlayerName = QStringLiteral("org.tolvane.RadioPlayer");
const QString MediaControlsName = QStringLiteral("org.mpris.MediaPlayer2.tolvane_radio");

// A launch of the player, its output gathered while the test waits.
class PlayerProcess {
public:
    // start() does not wait for the program, so a test follows up with Finished, LogSays or a
    // question on the bus.
    PlayerProcess(const QStringList& Arguments, const QProcessEnvironment& Environment)
    {
        FProcess.setProcessEnvironment(Environment);
        FProcess.start(QStringLiteral(PLAYER_EXECUTABLE), Arguments);
    }
    ~PlayerProcess()
    {
        // Ends a player that a failed test left running. Process objects are locals of the test
        // body, so this happens before TearDown stops the bus.
        if (FProcess.state() == QProcess::NotRunning)
            return;
        FProcess.kill();
        FProcess.waitForFinished(5000);
    }
    PlayerProcess(const PlayerProcess&) = delete;
    PlayerProcess& operator=(const PlayerProcess&) = delete;

    bool Finished(int TimeoutMs = 20000)
    {
        // qWaitFor keeps the event loop running, through which QProcess learns that the program
        // has ended. False means it was still running at the timeout.
        return QTest::qWaitFor([&] { return FProcess.state() == QProcess::NotRunning; }, TimeoutMs);
    }
    bool Running() const { return FProcess.state() == QProcess::Running; }
    // A crash or a kill gives -1, which none of the expected codes (0, 1 and 64) equals.
    int ExitCode() const { return FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -1; }
    QString Output()
    {
        // Reading empties the process's buffer, so the new part is appended and each call returns
        // everything written since the start.
        FOutput += QString::fromLocal8Bit(FProcess.readAllStandardOutput());
        return FOutput;
    }
    QString Errors()
    {
        FErrors += QString::fromLocal8Bit(FProcess.readAllStandardError());
        return FErrors;
    }
    bool LogSays(const QString& Text, int TimeoutMs = 20000)
    {
        // Searches the whole error output so far, so a line written before this call is found too.
        return QTest::qWaitFor([&] { return Errors().contains(Text); }, TimeoutMs);
    }
    void Terminate() { FProcess.terminate(); }

private:
    QProcess FProcess;
    QString FOutput;
    QString FErrors;
};

}   // namespace

class SingleInstanceTest : public WithPrivateSessionBus<::testing::Test> {
protected:
    void SetUp() override
    {
        WithPrivateSessionBus::SetUp();
        if (!Bus)
            return;
        Server.ServeEndlessAudio("/stream.mp3", TestAudioLoop(), 12000);
        Server.ServeText("/livedata/radioplayer.xml",
                         "<radioplayer><config><stream>" + Server.URL("/stream.mp3").toUtf8() +
                             "</stream></config></radioplayer>");
        Server.ServeText("/livedata/radioplayerupdate.xml", "<update/>");
    }
    void BusEnding() override { QDBusConnection::disconnectFromBus(ClientConnection); }

    // The player's environment: this session's private bus, the local
    // station, no sound, and no token of a launcher.
    QProcessEnvironment Environment(const QString& BusAddress = {}) const
    {
        // Starts from the suite's own environment, so that display and library settings reach the
        // player; the changes below replace what would lead it to the real session or station.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), BusAddress.isEmpty() ? Bus->Address : BusAddress);
        environment.insert(QStringLiteral("TOLVANE_STATION_URL"), Server.BaseURL());
        environment.insert(QStringLiteral("TOLVANE_AUDIO_OUTPUT"), QStringLiteral("null"));
        // Headless unless the suite runs on a display of its own (the Wayland run).
        if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
        environment.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
        return environment;
    }

    // Runs on the private bus. Tests that need a different bus address build a PlayerProcess from
    // Environment themselves.
    std::unique_ptr<PlayerProcess> Launch(const QStringList& Arguments = {})
    {
        return std::make_unique<PlayerProcess>(Arguments, Environment());
    }

    // The first call connects; later ones get the same connection back by its name, so callers
    // need not keep it.
    QDBusConnection Client() const { return QDBusConnection::connectToBus(Bus->Address, ClientConnection); }

    // Asks the bus daemon, not the player, so it works before the player is up and after it has
    // gone. An error or a timeout of 5 seconds reads as not owned.
    bool NameOwned(const QString& Name)
    {
        QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                         QStringLiteral("/org/freedesktop/DBus"),
                                                         QStringLiteral("org.freedesktop.DBus"),
                                                         QStringLiteral("NameHasOwner"));
        ask << Name;
        const QDBusMessage reply = Client().call(ask, QDBus::Block, 5000);
        return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
    }

    // What the desktop's media controls show of the running player.
    QString PlaybackStatus()
    {
        QDBusMessage get = QDBusMessage::createMethodCall(MediaControlsName, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                         QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("Get"));
        // Get takes the interface and then the property, and wraps its answer in a variant, which
        // is unpacked below.
        get << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("PlaybackStatus");
        const QDBusMessage reply = Client().call(get, QDBus::Block, 5000);
        // Until the player answers on its media controls the call fails; the empty text then
        // equals no awaited status, so a wait goes on asking.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
    }
    bool PlaybackStatusBecomes(const QString& Status, int TimeoutMs = 30000)
    {
        // The status is asked for before any waiting, so one that is already right returns at
        // once.
        return QTest::qWaitFor([&] { return PlaybackStatus() == Status; }, TimeoutMs);
    }

    // The first player, started and playing.
    std::unique_ptr<PlayerProcess> StartPlayer()
    {
        // ASSERT macros return without a value and cannot stand in a function that returns one.
        // Failures are recorded with EXPECT instead, and the tests check HasFailure() right after
        // this call.
        auto player = Launch();
        EXPECT_TRUE(QTest::qWaitFor([&] { return NameOwned(PlayerName); }, 20000)) << player->Errors().toStdString();
        EXPECT_TRUE(PlaybackStatusBecomes(QStringLiteral("Playing"))) << player->Errors().toStdString();
        return player;
    }

    // A launch that ends by itself: its exit code.
    int Run(PlayerProcess& Process)
    {
        EXPECT_TRUE(Process.Finished()) << Process.Errors().toStdString();
        return Process.ExitCode();
    }

    // Asks through another launch, then expects two clean ends: the command's own exit and the
    // player's. A failed ASSERT leaves only this function, not the test that called it.
    void Quit(PlayerProcess& Player)
    {
        auto quit = Launch({QStringLiteral("--quit")});
        EXPECT_EQ(Run(*quit), 0) << quit->Errors().toStdString();
        ASSERT_TRUE(Player.Finished()) << Player.Errors().toStdString();
        EXPECT_EQ(Player.ExitCode(), 0) << Player.Errors().toStdString();
    }

    const QString ClientConnection = QStringLiteral("tolvane-test-session-client");
    LocalServer Server;
};

TEST_F(SingleInstanceTest, ASecondLaunchBringsTheFirstForwardAndEnds)
{
    auto first = StartPlayer();
    ASSERT_FALSE(HasFailure());
    // The counts before the second launch. Finding the same numbers after it shows that the second
    // process asked the server for neither.
    EXPECT_EQ(Server.CountRequests("/livedata/radioplayer.xml"), 1);
    EXPECT_EQ(Server.CountRequests("/stream.mp3"), 1);

    auto second = Launch();
    EXPECT_EQ(Run(*second), 0) << second->Errors().toStdString();
    EXPECT_TRUE(first->LogSays(QStringLiteral("Asked to come to the front"))) << first->Errors().toStdString();
    // No second window, no second stream: the second launch read no station.
    EXPECT_EQ(Server.CountRequests("/livedata/radioplayer.xml"), 1);
    EXPECT_EQ(Server.CountRequests("/stream.mp3"), 1);
    EXPECT_TRUE(first->Running());
    EXPECT_EQ(PlaybackStatus(), QStringLiteral("Playing"));

    Quit(*first);
    EXPECT_FALSE(NameOwned(PlayerName));
}

// A player whose run ended without a station gives way: launched again (or
// told to play) once the station is back, the player that runs is a new one,
// which plays.
TEST_F(SingleInstanceTest, APlayerWithoutAStationGivesWayToTheNextLaunch)
{
    const QByteArray station = "<radioplayer><config><stream>" + Server.URL("/stream.mp3").toUtf8() +
                               "</stream></config></radioplayer>";
    const struct {
        const char* Name;
        QByteArray Configuration;
        int Status;
        const char* Says;   // the first player's log, once its run has given up
    } stations[] = {
        {"the station down: no data", "Down for maintenance", 503, "could not be read"},
        {"a configuration without a stream", "<radioplayer><config></config></radioplayer>", 200, "names no stream"},
    };
    const struct {
        const char* Name;
        QStringList Arguments;
    } launches[] = {{"launched again", {}}, {"--play", {QStringLiteral("--play")}}};
    for (const auto& broken : stations) {
        for (const auto& launch : launches) {
            SCOPED_TRACE(std::string(broken.Name) + ", " + launch.Name);
            Server.ServeText("/livedata/radioplayer.xml", broken.Configuration, "text/xml", broken.Status);
            auto first = Launch();
            ASSERT_TRUE(first->LogSays(QString::fromLatin1(broken.Says))) << first->Errors().toStdString();
            ASSERT_TRUE(NameOwned(PlayerName));

            // The station is back; the listener starts the program again.
            Server.ServeText("/livedata/radioplayer.xml", station);
            const int streamsBefore = Server.CountRequests("/stream.mp3");
            auto second = Launch(launch.Arguments);
            ASSERT_TRUE(first->Finished()) << first->Errors().toStdString();
            EXPECT_EQ(first->ExitCode(), 0) << first->Errors().toStdString();
            EXPECT_TRUE(first->Errors().contains(QLatin1String("takes this player's place")))
                << first->Errors().toStdString();
            EXPECT_TRUE(second->Running()) << second->Errors().toStdString();
            EXPECT_TRUE(PlaybackStatusBecomes(QStringLiteral("Playing"))) << second->Errors().toStdString();
            EXPECT_TRUE(NameOwned(PlayerName));
            EXPECT_EQ(Server.CountRequests("/stream.mp3"), streamsBefore + 1);
            Quit(*second);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !NameOwned(PlayerName); }, 10000));
        }
    }
}

TEST_F(SingleInstanceTest, TheCommandLineActsOnTheRunningPlayer)
{
    auto player = StartPlayer();
    ASSERT_FALSE(HasFailure());
    // Each step starts from where the one before left the player.
    const struct {
        const char* Option;
        const char* Then;
    } steps[] = {
        {"--toggle", "Stopped"}, {"--toggle", "Playing"}, {"--stop", "Stopped"}, {"--stop", "Stopped"},
        {"--play", "Playing"},   {"--play", "Playing"},   {"--toggle", "Stopped"},
    };
    // The player starts out playing, so the first --toggle stops it and the next one starts it
    // again. The repeated --stop and --play check that asking for the present state changes
    // nothing and still exits with 0.
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.Option) + " then " + step.Then);
        auto command = Launch({QString::fromLatin1(step.Option)});
        EXPECT_EQ(Run(*command), 0) << command->Errors().toStdString();
        // A command that worked writes nothing to its error output.
        EXPECT_TRUE(command->Errors().isEmpty()) << command->Errors().toStdString();
        EXPECT_TRUE(PlaybackStatusBecomes(QString::fromLatin1(step.Then))) << PlaybackStatus().toStdString();
    }
    EXPECT_TRUE(player->Running());
    // Only the running player opened the stream, once per play.
    EXPECT_EQ(Server.CountRequests("/livedata/radioplayer.xml"), 1);

    Quit(*player);
    EXPECT_FALSE(NameOwned(PlayerName));
    EXPECT_FALSE(NameOwned(MediaControlsName));
}

TEST_F(SingleInstanceTest, WithoutARunningPlayerAnActionFailsAndSaysWhy)
{
    // A path in a fresh, empty directory, so no bus can be listening there.
    QTemporaryDir nowhere;
    const struct {
        const char* Name;
        QString BusAddress;   // empty: the private bus, with no player on it
    } sessions[] = {
        {"no player in the session", {}},
        {"no session bus", QStringLiteral("unix:path=") + nowhere.filePath(QStringLiteral("no-bus"))},
    };
    for (const auto& session : sessions) {
        for (const char* option : {"--play", "--stop", "--toggle", "--quit"}) {
            SCOPED_TRACE(std::string(session.Name) + ", " + option);
            // Built directly, not with Launch, because the second session needs its own bus
            // address. An empty one falls back to the private bus.
            PlayerProcess command({QString::fromLatin1(option)}, Environment(session.BusAddress));
            EXPECT_EQ(Run(command), 1);
            EXPECT_TRUE(command.Errors().contains(QLatin1String("not running"))) << command.Errors().toStdString();
        }
    }
    // Nothing was started to carry the action out.
    EXPECT_FALSE(NameOwned(PlayerName));
    EXPECT_EQ(Server.CountRequests("/livedata/radioplayer.xml"), 0);
}

TEST_F(SingleInstanceTest, AWrongCommandLineIsRefusedWithTheUsage)
{
    const struct {
        const char* Name;
        QStringList Arguments;
        int ExitCode;
    } rows[] = {
        {"an unknown option", {QStringLiteral("--shuffle")}, 64},
        {"two actions", {QStringLiteral("--play"), QStringLiteral("--stop")}, 64},
        {"an address", {QStringLiteral("https://radio.example/stream")}, 64},
        {"help", {QStringLiteral("--help")}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        auto command = Launch(row.Arguments);
        EXPECT_EQ(Run(*command), row.ExitCode) << command->Errors().toStdString();
        // Help that was asked for goes to standard output, and a refusal prints its usage as an
        // error, so the exit code tells which text to read.
        const QString said = row.ExitCode == 0 ? command->Output() : command->Errors();
        EXPECT_TRUE(said.contains(QLatin1String("Usage: tolvane-radio"))) << said.toStdString();
    }
    EXPECT_FALSE(NameOwned(PlayerName));
    EXPECT_EQ(Server.CountRequests("/livedata/radioplayer.xml"), 0);
}

TEST_F(SingleInstanceTest, TheCommandLineIsJudgedWithoutADisplay)
{
    // No display of any kind: Qt could not start a window system here, so
    // whatever needs none must be answered before Qt is asked for one.
    QProcessEnvironment environment = Environment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"})
        environment.remove(QString::fromLatin1(name));
    const struct {
        const char* Name;
        QStringList Arguments;
        int ExitCode;
        const char* Says;   // on standard output for 0, on standard error otherwise
    } rows[] = {
        {"an unknown option", {QStringLiteral("--shuffle")}, 64, "Usage: tolvane-radio"},
        {"a single-dash option Qt does not know", {QStringLiteral("-shuffle")}, 64, "Usage: tolvane-radio"},
        {"a wrong option after one of Qt's",
         {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--shuffle")},
         64,
         "unknown option \"--shuffle\""},
        {"help", {QStringLiteral("--help")}, 0, "Usage: tolvane-radio"},
        {"version", {QStringLiteral("--version")}, 0, "tolvane-radio 1."},
        {"an action with no player to take it", {QStringLiteral("--stop")}, 1, "not running"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        PlayerProcess command(row.Arguments, environment);
        EXPECT_EQ(Run(command), row.ExitCode) << command.Errors().toStdString();
        const QString said = row.ExitCode == 0 ? command.Output() : command.Errors();
        EXPECT_TRUE(said.contains(QLatin1String(row.Says))) << said.toStdString();
    }
    EXPECT_EQ(Server.CountRequests("/livedata/radioplayer.xml"), 0);
}

TEST_F(SingleInstanceTest, WithoutASessionBusEachLaunchRunsOnItsOwnAndSaysSo)
{
    QTemporaryDir nowhere;
    const QProcessEnvironment environment =
        Environment(QStringLiteral("unix:path=") + nowhere.filePath(QStringLiteral("no-bus")));
    // Both use the same dead address at the same time, so neither can learn of the other.
    PlayerProcess first({}, environment);
    PlayerProcess second({}, environment);
    for (PlayerProcess* player : {&first, &second})
        EXPECT_TRUE(player->LogSays(QStringLiteral("No session bus, so this player runs on its own")))
            << player->Errors().toStdString();
    // Both read the station and play, each its own stream.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Server.CountRequests("/stream.mp3") == 2; }, 30000));
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(second.Running());
    // Without a bus no --quit can reach these players, so they are asked to end by terminate().
    // Only the end is checked, not the exit code.
    first.Terminate();
    second.Terminate();
    EXPECT_TRUE(first.Finished());
    EXPECT_TRUE(second.Finished());
}
