// Playing the station's stream from a local server with the null audio output:
// the start, the stop, the failures, outages of the stream, the watchdog's
// restart, and the stream's TLS checks.
#include "tests/support/log_capture.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/tls_servers.h"
#include "tests/ui/playback_fixture.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cctype>
#include <chrono>
#include <functional>
#include <iostream>

TEST_F(PlaybackTest, StartsPlayingAndStops)
{
    StatusLog log(Form->PlayerStatus);
    StartStation(Server.URL("/stream.mp3"));
    EXPECT_FALSE(Form->PlayButton->Visible());
    ASSERT_TRUE(WaitForStatus(QStringLiteral("Playing")));
    // "Connecting..." (the design's text, which the start shows again) until
    // then and nothing in between, however soon the start ended: a start of
    // the loaded media back end may be over before the wait for the
    // documents returns.
    EXPECT_EQ(log.Texts, QStringList{QStringLiteral("Playing")});

    EXPECT_EQ(Form->MediaPlayer1->State(), TMediaState::Playing);
    EXPECT_TRUE(Form->StopButton->Visible());
    EXPECT_FALSE(Form->PlayButton->Visible());
    EXPECT_TRUE(Form->RestartTimer->Enabled());
    EXPECT_TRUE(Form->Playback.PlayingOnWifi());

    // A click on play while playing starts nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Work.StartupThreads.Running() == 0; }, 2000));
    const int streamRequests = Server.CountRequests("/stream.mp3");
    Form->PlayButtonClick(Form->PlayButton);
    EXPECT_EQ(Form->Work.StartupThreads.Running(), 0);
    EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Playing"));
    QTest::qWait(300);
    EXPECT_EQ(Server.CountRequests("/stream.mp3"), streamRequests);

    Form->Playback.ShowNowPlayingTitle(QStringLiteral("Some show"));
    Form->MetaDataTimer->SetEnabled(true);
    Form->StopButton->Click();
    EXPECT_EQ(Form->MediaPlayer1->State(), TMediaState::Stopped);
    EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Stopped"));
    EXPECT_TRUE(Form->PlayButton->Visible());
    EXPECT_FALSE(Form->StopButton->Visible());
    EXPECT_FALSE(Form->RestartTimer->Enabled());
    EXPECT_FALSE(Form->MetaDataTimer->Enabled());
    EXPECT_EQ(Form->MetaData->Text(), QStringLiteral("Tolvane Radio "));
    EXPECT_EQ(Form->Playback.NowPlayingText(), QStringLiteral("Tolvane Radio "));

    // The play image starts it again.
    Form->PlayButton->Click();
    ASSERT_TRUE(WaitForStatus(QStringLiteral("Playing")));
    EXPECT_TRUE(Form->StopButton->Visible());
}

TEST_F(PlaybackTest, StreamsThatCannotPlayFailToConnect)
{
    LocalServer dead;
    const QString refused = dead.URL("/stream.mp3");
    dead.Stop();
    Server.ServeText("/page.html", "<html><body>Not a stream</body></html>", "text/html");
    Server.ServeStalled("/silent.mp3", 30000);

    const struct {
        const char* Name;
        QString Address;
    } rows[] = {
        {"not http", QStringLiteral("ftp://127.0.0.1/stream.mp3")},
        {"a local file", QStringLiteral("file:///etc/passwd")},
        {"missing (404)", Server.URL("/missing.mp3")},
        {"refused connection", refused},
        {"a web page, not audio", Server.URL("/page.html")},
        {"a server that never sends audio", Server.URL("/silent.mp3")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Form = NewForm();
        StartStation(row.Address);
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(WaitForStatus(QStringLiteral("Failed to Connect")));
        EXPECT_LT(clock.elapsed(), 17000 * SanitizerSlowdown);
        EXPECT_TRUE(Form->PlayButton->Visible());
        EXPECT_FALSE(Form->StopButton->Visible());
        EXPECT_FALSE(Form->RestartTimer->Enabled());
    }
}

TEST_F(PlaybackTest, PlayingStepAddsTheStreamsShareToTheBarItself)
{
    const struct {
        const char* Name;
        bool BarVisible;
        bool LoadingTextVisible;
        qreal Expected;
    } rows[] = {
        {"loading screen up", true, true, 45},
        {"loading text hidden, the bar's own flag still set", true, false, 45},
        {"bar hidden", false, true, 40},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Form->Loading.Begin();
        Form->Loading.SetBar(40);
        if (!row.BarVisible)
            Form->Loading.NoData();
        if (!row.LoadingTextVisible)
            Form->Loading.Finish();
        Form->Playback.StartSucceeded();
        EXPECT_EQ(Form->LoadProgress->Value(), row.Expected);
        EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Playing"));
        EXPECT_TRUE(Form->StopButton->Visible());
        EXPECT_FALSE(Form->PlayButton->Visible());
        Form->RestartTimer->SetEnabled(false);
    }
}

TEST_F(PlaybackTest, WatchdogBringsBackAStreamWhoseServerReturns)
{
    StartStation(Server.URL("/stream.mp3"));
    ASSERT_TRUE(WaitForStatus(QStringLiteral("Playing")));
    StatusLog log(Form->PlayerStatus);

    Form->RestartTimer->SetEnabled(false);
    Server.Stop();
    // The received audio plays out and the player tries to get the stream back first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->MediaPlayer1->State() != TMediaState::Playing; },
                                int(TMediaPlayer::BridgeBound.count()) + 15000));
    Server.Restart();
    Form->RestartTimer->Fire();
    ASSERT_TRUE(WaitForStatus(QStringLiteral("Playing")));
    const QStringList expected = {QStringLiteral("Stopped"), QStringLiteral("Connection Lost...Retrying..."),
                                  QStringLiteral("Connecting..."), QStringLiteral("Playing")};
    EXPECT_EQ(log.Texts, expected);
    EXPECT_TRUE(Form->RestartTimer->Enabled());
    EXPECT_TRUE(Form->StopButton->Visible());
}

TEST_F(PlaybackTest, WatchdogDecisions)
{
    const struct {
        const char* Name;
        bool PlayingOnWifi;
        bool Wifi;
        bool Mobile;
        bool WifiThrows;
        bool StopVisible;
        bool Connected;
        const char* FinalStatus;   // nullptr: no restart
    } rows[] = {
        {"all well, listener stopped", true, true, true, false, false, true, nullptr},
        {"Wi-Fi gone after starting on Wi-Fi", true, false, true, false, false, true, "Connecting..."},
        {"mobile data gone after starting without Wi-Fi", false, true, false, false, false, true,
         "Connecting..."},
        {"started stream no longer plays", true, true, true, false, true, true, "Connecting..."},
        {"no answer counts as no", true, true, true, true, false, true, "Connecting..."},
        {"no connection at the restart", true, true, true, false, true, false, "Network Connection Lost."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Form = NewForm();
        // The watchdog runs once the start-up's reload has played.
        Form->StartupTimer->SetEnabled(false);
        auto owned = std::make_unique<ScriptedNetworkState>();
        ScriptedNetworkState& network = *owned;
        Form->NetState = std::move(owned);
        // The playing step takes the Wi-Fi answer it was started on; the
        // tick gets the row's answers.
        network.Wifi = row.PlayingOnWifi;
        EnterPlaying(*Form);
        ASSERT_EQ(Form->Playback.PlayingOnWifi(), row.PlayingOnWifi);
        if (!row.StopVisible)
            EnterStopped(*Form);
        network.Wifi = row.Wifi;
        network.Mobile = row.Mobile;
        network.WifiThrows = row.WifiThrows;
        network.Connected = row.Connected;
        Form->PlayerStatus->SetText(QStringLiteral("Playing"));
        StatusLog log(Form->PlayerStatus);

        Form->RestartTimerTimer(Form->RestartTimer);
        if (!row.FinalStatus) {
            EXPECT_TRUE(log.Texts.isEmpty());
            continue;
        }
        const QStringList expected = {QStringLiteral("Stopped"), QStringLiteral("Connection Lost...Retrying..."),
                                      QString::fromUtf8(row.FinalStatus)};
        EXPECT_EQ(log.Texts, expected);
        EXPECT_FALSE(Form->StopButton->Visible());
    }
}

TEST_F(PlaybackTest, ClosingDuringAStartNeitherHangsNorReports)
{
    Server.ServeStalled("/silent.mp3", 30000);
    for (bool closeFirst : {true, false}) {
        SCOPED_TRACE(closeFirst ? "closed, then freed" : "freed");
        Form = NewForm();
        StartStation(Server.URL("/silent.mp3"));
        ASSERT_EQ(Form->Work.StartupThreads.Running(), 1);
        QTest::qWait(200);
        QElapsedTimer clock;
        clock.start();
        if (closeFirst)
            Form->close();
        Form.reset();
        EXPECT_LT(clock.elapsed(), 3000 * SanitizerSlowdown);
        QTest::qWait(100);
    }
    EXPECT_TRUE(Errors.Messages.isEmpty());
}

TEST_F(PlaybackTest, ClosingStopsThePlayerAndTheWatchdog)
{
    StartStation(Server.URL("/stream.mp3"));
    ASSERT_TRUE(WaitForStatus(QStringLiteral("Playing")));
    Form->close();
    EXPECT_NE(Form->MediaPlayer1->State(), TMediaState::Playing);
    EXPECT_FALSE(Form->RestartTimer->Enabled());
    EXPECT_EQ(Form->NetState, nullptr);
}

// The listener's inputs over "Loading...", before the reload's play step (the
// start-up timer not yet fired, or the configuration still on its way): each
// takes effect as if it came right after that step. A stop ends in "Stopped",
// the play image and no sound; a play adds nothing; never a second start.
namespace {

struct TLoadingInputsRow {
    const char* Name;
    bool BeforeTheStartup;   // else while the configuration is on its way
    std::vector<TInput> Inputs;
    bool Plays;
};

void PrintTo(const TLoadingInputsRow& Row, std::ostream* Out)
{
    *Out << Row.Name;
}

const TLoadingInputsRow LoadingInputsRows[] = {
    {"the stop key", false, {StopKey}, false},
    {"the play-pause key", false, {PlayPauseKey}, false},
    {"MPRIS Stop", false, {MprisStop}, false},
    {"MPRIS PlayPause", false, {MprisPlayPause}, false},
    {"the stop key before the start-up", true, {StopKey}, false},
    {"MPRIS Play", false, {MprisPlay}, true},
    {"the next-track key", false, {NextKey}, true},
    {"the play-pause key twice", false, {PlayPauseKey, PlayPauseKey}, true},
    {"the stop key, then MPRIS Play", false, {StopKey, MprisPlay}, true},
    {"the stop key, then play-pause twice", true, {StopKey, PlayPauseKey, PlayPauseKey}, false},
};

}  // namespace

class PlaybackLoadingInputs : public PlaybackTest, public ::testing::WithParamInterface<TLoadingInputsRow> {};

TEST_P(PlaybackLoadingInputs, TakeEffectAfterTheReloadsPlayStep)
{
    const TLoadingInputsRow& row = GetParam();
    Server.ServeDelayed("/livedata/radioplayer.xml", ConfigWithStream(Server.URL("/stream.mp3")), 1000);
    StatusLog log(Form->PlayerStatus);
    TLogCapture mediaLog("tolvane.media");
    auto send = [&] {
        for (const TInput& input : row.Inputs)
            input(*Form);
    };
    if (row.BeforeTheStartup)
        send();
    Form->StartupTimer->Fire();
    if (!row.BeforeTheStartup)
        send();
    // Nothing shows over "Loading..." while the configuration is on its way.
    EXPECT_EQ(Form->Playback.Phase(), TPlaybackPhase::Loading);
    EXPECT_TRUE(log.Texts.isEmpty()) << log.Texts.join(", ").toStdString();
    EXPECT_FALSE(Form->PlayButton->Visible());
    EXPECT_EQ(Form->Work.StartupThreads.Running(), 0);

    // The design's status line reads "Connecting..." from the start, so the
    // play step's own "Connecting..." changes nothing there.
    if (row.Plays) {
        ASSERT_TRUE(WaitForStatus(QStringLiteral("Playing")));
        EXPECT_EQ(log.Texts, QStringList({QStringLiteral("Playing")}));
        EXPECT_TRUE(Form->StopButton->Visible());
    } else {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !log.Texts.isEmpty(); }, StartTimeoutMs));
        EXPECT_EQ(log.Texts, QStringList({QStringLiteral("Stopped")}));
        EXPECT_TRUE(Form->PlayButton->Visible());
        EXPECT_FALSE(Form->StopButton->Visible());
        // No sound follows, and the start the play step made has ended.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1000) {
            ASSERT_NE(Form->MediaPlayer1->State(), TMediaState::Playing);
            QTest::qWait(20);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return Form->Work.StartupThreads.Running() == 0; }, 5000));
        EXPECT_EQ(log.Texts.size(), 1) << log.Texts.join(", ").toStdString();
    }
    // One start, the reload's, whatever came before it.
    EXPECT_EQ(mediaLog.Containing(QStringLiteral("Connecting to the stream")).size(), 1)
        << mediaLog.Lines().join('\n').toStdString();
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, PlaybackLoadingInputs, testing::ValuesIn(LoadingInputsRows),
                         [](const testing::TestParamInfo<TLoadingInputsRow>& Info) {
                             std::string name = Info.param.Name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A close that arrives while the watchdog restarts the stream (the title
// bar's, or the desktop's Quit over MPRIS) takes effect once the restart's
// handler has returned: the window closes, and the restart's start ends
// before any sound.
TEST_F(PlaybackTest, AClosingDuringTheWatchdogsRestartEndsTheRestart)
{
    const std::pair<const char*, std::function<void(TForm1&)>> closes[] = {
        {"the window's close", [](TForm1& Window) { Window.close(); }},
        {"the desktop's Quit", [](TForm1& Window) { Window.Options.MediaControls->OnQuit(); }},
    };
    for (const auto& [name, close] : closes) {
        SCOPED_TRACE(name);
        Form = NewForm();
        StartStation(Server.URL("/stream.mp3"));
        ASSERT_TRUE(WaitForStatus(QStringLiteral("Playing")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Work.StartupThreads.Running() == 0; }, 5000));

        // The stream stops by itself; the close is already waiting in the
        // event queue when the watchdog's tick runs.
        Form->MediaPlayer1->Stop();
        StatusLog log(Form->PlayerStatus);
        TForm1* window = Form.get();
        QTimer::singleShot(0, window, [window, &close] { close(*window); });
        Form->RestartTimer->Fire();
        EXPECT_EQ(log.Texts, QStringList({QStringLiteral("Stopped"), QStringLiteral("Connection Lost...Retrying..."),
                                          QStringLiteral("Connecting...")}));

        ASSERT_TRUE(QTest::qWaitFor([&] { return Form->NetState == nullptr; }, 5000)) << "the close did not run";
        EXPECT_EQ(Form->Work.StartupThreads.Running(), 0);
        QTest::qWait(1000);
        EXPECT_NE(Form->MediaPlayer1->State(), TMediaState::Playing);
        EXPECT_FALSE(log.Texts.contains(QStringLiteral("Playing"))) << log.Texts.join(", ").toStdString();
        EXPECT_FALSE(Form->RestartTimer->Enabled());
    }
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

// Outages of the stream while the window plays it, against the local endless
// stream. Short ones are bridged by the player: the window sees nothing and the
// listener hears no more than the outage. Long ones end with the watchdog's one
// restart. The audible gap is the clock's time since the cut less the audio the
// back end played meanwhile.
namespace {

enum class TOutage { Refused, Http503, Reset, GoneForGood };

struct TOutageRow {
    const char* Name;
    TOutage Kind;
    int OutageMs;
    bool Bridged;   // the player gets the stream back by itself
};

void PrintTo(const TOutageRow& Row, std::ostream* Out)
{
    *Out << Row.Name;
}

}  // namespace

class PlaybackOutage : public PlaybackTest, public ::testing::WithParamInterface<TOutageRow> {
protected:
    void BeginOutage(TOutage Kind)
    {
        switch (Kind) {
        case TOutage::Refused:
        case TOutage::GoneForGood:
            Server.Stop();
            break;
        case TOutage::Http503:
            // Icecast while the source is away: the listeners are dropped and
            // asked to come back later.
            Server.ServeText("/stream.mp3", "<html>Service Unavailable</html>", "text/html", 503);
            Server.DropAudioStreams();
            break;
        case TOutage::Reset:
            Server.DropAudioStreams();
            break;
        }
    }
    void EndOutage(TOutage Kind)
    {
        if (Kind == TOutage::Refused)
            Server.Restart();
        if (Kind == TOutage::Http503)
            Server.ServeEndlessAudio("/stream.mp3", TestAudioLoop(), 12000);
    }
};

TEST_P(PlaybackOutage, ShortOnesAreNeverSeenAndLongOnesRestartOnce)
{
    using namespace std::chrono;
    const TOutageRow& row = GetParam();
    StartStation(Server.URL("/stream.mp3"));
    ASSERT_TRUE(WaitForStatus(QStringLiteral("Playing")));
    TMediaPlayer& player = *Form->MediaPlayer1;
    // Playing steadily, with the server's burst received.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.PlayedAudio() >= milliseconds(1500); }, 10000));
    StatusLog log(Form->PlayerStatus);
    bool everLeftPlaying = false;
    const auto watch = [&] { everLeftPlaying = everLeftPlaying || player.State() != TMediaState::Playing; };
    const auto cut = steady_clock::now();
    const milliseconds playedAtCut = player.PlayedAudio();
    const auto gapMs = [&] {
        return duration_cast<milliseconds>(steady_clock::now() - cut - (player.PlayedAudio() - playedAtCut)).count();
    };

    BeginOutage(row.Kind);
    if (row.Bridged) {
        // The outage itself: the event loop runs (and the watchdog ticks) meanwhile.
        EXPECT_FALSE(QTest::qWaitFor([&] { watch(); return everLeftPlaying; }, row.OutageMs))
            << "left Playing during the outage";
        EndOutage(row.Kind);
        const milliseconds playedAtRestore = player.PlayedAudio();
        // Back: more audio played than was buffered when the server returned.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                watch();
                return player.PlayedAudio() - playedAtRestore >= milliseconds(3000);
            },
            row.OutageMs + 20000))
            << "the stream did not come back";
    } else {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                watch();
                return log.Count(QStringLiteral("Failed to Connect")) + log.Count(QStringLiteral("Playing")) > 0;
            },
            int(TMediaPlayer::BridgeBound.count()) + 25000));
        // No further attempt by itself.
        QTest::qWait(4500);
    }
    const qint64 gap = gapMs();
    const int restarts = log.Count(QStringLiteral("Connection Lost...Retrying..."));
    std::cout << "[          ] " << row.Name << ": status [" << log.Texts.join(QStringLiteral(" | ")).toStdString()
              << "], restarts " << restarts << ", audible gap " << gap << " ms"
              << (row.Bridged ? "" : " (so far)") << "\n";

    if (row.Bridged) {
        EXPECT_TRUE(log.Texts.isEmpty()) << "the window sees nothing of a bridged outage";
        EXPECT_EQ(restarts, 0);
        EXPECT_FALSE(everLeftPlaying);
        EXPECT_EQ(player.State(), TMediaState::Playing);
        EXPECT_LE(gap, row.OutageMs + 1000);
        for (const auto& request : Server.Requests())
            EXPECT_EQ(request.UserAgent, "TolvaneRadioPlayer/1.1") << request.Path;
    } else {
        const QStringList expected = {QStringLiteral("Stopped"), QStringLiteral("Connection Lost...Retrying..."),
                                      QStringLiteral("Connecting..."), QStringLiteral("Failed to Connect")};
        EXPECT_EQ(log.Texts, expected);
        EXPECT_EQ(restarts, 1);
        EXPECT_FALSE(Form->RestartTimer->Enabled());
        EXPECT_TRUE(Form->PlayButton->Visible());
        EXPECT_FALSE(Form->StopButton->Visible());
    }
}

INSTANTIATE_TEST_SUITE_P(Outages, PlaybackOutage,
                         ::testing::Values(TOutageRow{"Refused1s", TOutage::Refused, 1000, true},
                                           TOutageRow{"Refused3s", TOutage::Refused, 3000, true},
                                           TOutageRow{"Refused8s", TOutage::Refused, 8000, true},
                                           TOutageRow{"Refused30s", TOutage::Refused, 30000, false},
                                           TOutageRow{"Http503For5s", TOutage::Http503, 5000, true},
                                           TOutageRow{"ResetMidStream", TOutage::Reset, 0, true},
                                           TOutageRow{"ServerGoneForGood", TOutage::GoneForGood, 0, false}),
                         [](const ::testing::TestParamInfo<TOutageRow>& Info) { return std::string(Info.param.Name); });

TEST_F(PlaybackTest, StreamOverTlsPlaysOnlyWithATrustedCertificateForItsName)
{
    TOLVANE_SKIP_UNDER_THREAD_SANITIZER("openssl");
    TTlsServers tls;
    tls.OnBoth([](LocalServer& Each) { Each.ServeEndlessAudio("/stream.mp3", TestAudioLoop(), 12000); });

    const struct {
        const char* Name;
        QString Address;
        bool TrustAuthority;
        const char* Status;
        const char* LoggedReason;
    } rows[] = {
        {"trusted", tls.ThisHost.URL("/stream.mp3"), true, "Playing", nullptr},
        {"an authority the system does not know", tls.ThisHost.URL("/stream.mp3"), false, "Failed to Connect",
         "verification"},
        {"a certificate for another host name", tls.AnotherHost.URL("/stream.mp3"), true, "Failed to Connect",
         "host name"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TLogCapture mediaLog("tolvane.media");
        Form = NewForm();
        if (row.TrustAuthority)
            Form->MediaPlayer1->AddTrustedCA(tls.AuthorityPem());
        StartStation(row.Address);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Work.StartupThreads.Running() == 0; }, StartTimeoutMs));
        EXPECT_EQ(Form->PlayerStatus->Text(), QString::fromUtf8(row.Status));
        if (row.LoggedReason) {
            EXPECT_TRUE(mediaLog.AnyContains({QString::fromUtf8(row.LoggedReason)}))
                << mediaLog.Messages().join(u'\n').toStdString();
        }
        Form.reset();
    }
}
