// The player as the desktop starts it (the real executable, offscreen, null
// audio output, its media controls on a private session bus) against a local
// station: closing its main window ends the process at once, with exit code
// 0, whatever other window of the player is open.
#include "tests/support/local_server.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/row_names.h"
#include "tests/support/sanitizer_build.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>

namespace {

QByteArray Configuration(const LocalServer& Station, const QByteArray& Entries)
{
    return "<radioplayer><config><stream>" + Station.URL("/stream.mp3").toUtf8() + "</stream></config>" + Entries +
           "</radioplayer>";
}

struct TCloseRow {
    const char* Name;
    // What the station serves besides the stream.
    QByteArray (*Entries)();
    QByteArray Update;
    // The player's log line that says the other window is open.
    const char* OpenWhen;
};

const TCloseRow CloseRows[] = {
    {"the update notice open", [] { return QByteArray(); }, "<update><Version>5</Version><L>A new build</L></update>",
     "announces build"},
    {"an error message open",
     [] { return QByteArray("<INFO><visible>true</visible><title><b>markup</b></title></INFO>"); },
     "<update><Version>4</Version></update>", "Error reported"},
    {"no other window", [] { return QByteArray(); }, "<update><Version>4</Version></update>", "Playing"},
};

}   // namespace

class PlayerCloseTest : public ::testing::TestWithParam<TCloseRow> {};

TEST_P(PlayerCloseTest, ClosingTheMainWindowEndsThePlayer)
{
#ifdef TOLVANE_THREAD_SANITIZER
    GTEST_SKIP() << "starts a bus daemon and the player, which a thread-sanitized process must not fork";
#endif
    const TCloseRow& row = GetParam();
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.Address.isEmpty()) << "dbus-daemon did not start";
    LocalServer station;
    station.ServeEndlessAudio("/stream.mp3", TestAudioLoop(), 12000);
    station.ServeText("/livedata/radioplayer.xml", Configuration(station, row.Entries()));
    station.ServeText("/livedata/radioplayerupdate.xml", row.Update);

    QProcess player;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TOLVANE_STATION_URL"), station.BaseURL());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TOLVANE_AUDIO_OUTPUT"), QStringLiteral("null"));
    player.setProcessEnvironment(environment);
    player.setProcessChannelMode(QProcess::MergedChannels);
    player.start(QStringLiteral(TOLVANE_PLAYER_EXECUTABLE), {});
    ASSERT_TRUE(player.waitForStarted(10000));
    QByteArray log;
    const bool open = QTest::qWaitFor(
        [&] {
            log += player.readAll();
            return log.contains(row.OpenWhen) || player.state() == QProcess::NotRunning;
        },
        30000);
    ASSERT_TRUE(open && player.state() == QProcess::Running) << log.toStdString();
    // The media controls are offered right after the window is shown.
    QDBusConnection desktop = QDBusConnection::connectToBus(bus.Address, QStringLiteral("tolvane-close-test"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return desktop.interface()->isServiceRegistered(QStringLiteral("org.mpris.MediaPlayer2.tolvane_radio"))
                .value();
        },
        10000));

    // The desktop's media controls close the main window as its close button does.
    QElapsedTimer clock;
    clock.start();
    desktop.call(QDBusMessage::createMethodCall(QStringLiteral("org.mpris.MediaPlayer2.tolvane_radio"),
                                                QStringLiteral("/org/mpris/MediaPlayer2"),
                                                QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Quit")),
                 QDBus::NoBlock);
    const bool ended = player.waitForFinished(2000 * SanitizerSlowdown);
    const qint64 tookMs = clock.elapsed();
    log += player.readAll();
    if (!ended) {
        player.kill();
        player.waitForFinished(5000);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("tolvane-close-test"));
    std::cout << "[          ] " << row.Name << ": the player ended " << tookMs << " ms after the close\n";
    ASSERT_TRUE(ended) << "still running 2 s after its main window closed\n" << log.toStdString();
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << log.toStdString();
    EXPECT_EQ(player.exitCode(), 0) << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, PlayerCloseTest, ::testing::ValuesIn(CloseRows), RowName());
