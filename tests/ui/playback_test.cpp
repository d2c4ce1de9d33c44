// Playing the station's stream from a local server with the null audio output:
// the start, the stop, the failures, and the watchdog's restart.
#include "tests/ui/form_fixture.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

constexpr int StartTimeoutMs = 20000;

QByteArray ConfigWithStream(const QString& StreamAddress)
{
    return "<radioplayer><config><stream>" + StreamAddress.toUtf8() + "</stream></config></radioplayer>";
}

// Every text the status line shows, in order.
struct StatusLog {
    explicit StatusLog(TLabel* Status)
    {
        QObject::connect(Status, &TTextControl::TextChanged, &Context,
                         [this](const QString& text) { Texts.append(text); });
    }
    int Count(const QString& Text) const { return int(Texts.count(Text)); }
    QObject Context;
    QStringList Texts;
};

// A network that can be told to answer no.
class ScriptedNetworkState : public TNetworkState {
public:
    bool Connected = true;
    bool Wifi = true;
    bool Mobile = true;
    bool WifiThrows = false;
    bool IsConnected() override { return Connected; }
    bool IsWifiConnected() override
    {
        if (WifiThrows)
            throw EAppError(QStringLiteral("no network service"));
        return Wifi;
    }
    bool IsMobileConnected() override { return Mobile; }
};

}  // namespace

class PlaybackTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        Server.ServeEndlessAudio("/stream.mp3", TestAudioLoop(), 12000);
    }

    void StartStation(const QString& StreamAddress)
    {
        ServeConfig(ConfigWithStream(StreamAddress));
        RunStartup();
    }

    bool WaitForStatus(const QString& Text, int TimeoutMs = StartTimeoutMs)
    {
        return QTest::qWaitFor([&] { return Form->PlayerStatus->Text() == Text; }, TimeoutMs);
    }
};

TEST_F(PlaybackTest, StartsPlayingAndStops)
{
    StartStation(Server.URL("/stream.mp3"));
    EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Connecting..."));
    EXPECT_FALSE(Form->PlayButton->Visible());
    ASSERT_TRUE(WaitForStatus(QStringLiteral("Playing")));

    EXPECT_EQ(Form->MediaPlayer1->State(), TMediaState::Playing);
    EXPECT_TRUE(Form->StopButton->Visible());
    EXPECT_FALSE(Form->PlayButton->Visible());
    EXPECT_TRUE(Form->RestartTimer->Enabled());
    EXPECT_TRUE(Form->PlayingOnWifi);

    // A click on play while playing starts nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->StartupThreads.Running() == 0; }, 2000));
    const int streamRequests = Server.CountRequests("/stream.mp3");
    Form->PlayButtonClick(Form->PlayButton);
    EXPECT_EQ(Form->StartupThreads.Running(), 0);
    EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Playing"));
    QTest::qWait(300);
    EXPECT_EQ(Server.CountRequests("/stream.mp3"), streamRequests);

    Form->MetaData->SetText(QStringLiteral("Some show"));
    Form->MetaDataTimer->SetEnabled(true);
    Form->StopButton->Click();
    EXPECT_EQ(Form->MediaPlayer1->State(), TMediaState::Stopped);
    EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Stopped"));
    EXPECT_TRUE(Form->PlayButton->Visible());
    EXPECT_FALSE(Form->StopButton->Visible());
    EXPECT_FALSE(Form->RestartTimer->Enabled());
    EXPECT_FALSE(Form->MetaDataTimer->Enabled());
    EXPECT_EQ(Form->MetaData->Text(), QStringLiteral("Tolvane Radio "));
    EXPECT_EQ(Form->NowPlayingText, QStringLiteral("Tolvane Radio "));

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
        Form = std::make_unique<TForm1>();
        StartStation(row.Address);
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(WaitForStatus(QStringLiteral("Failed to Connect")));
        EXPECT_LT(clock.elapsed(), 17000);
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
        Form->LoadProgress->SetValue(40);
        Form->LoadProgress->SetVisible(row.BarVisible);
        Form->NoDataMsg->SetVisible(row.LoadingTextVisible);
        Form->StreamPlayingStep();
        EXPECT_EQ(Form->LoadProgress->Value(), row.Expected);
        EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Playing"));
        EXPECT_TRUE(Form->StopButton->Visible());
        EXPECT_FALSE(Form->PlayButton->Visible());
        Form->RestartTimer->SetEnabled(false);
    }
}

TEST_F(PlaybackTest, WatchdogRestartsALostStreamOnce)
{
    StartStation(Server.URL("/stream.mp3"));
    ASSERT_TRUE(WaitForStatus(QStringLiteral("Playing")));
    StatusLog log(Form->PlayerStatus);

    // The server dies: the stream stops, the watchdog notices within its period.
    Server.Stop();
    ASSERT_TRUE(WaitForStatus(QStringLiteral("Failed to Connect"), 25000));
    const QStringList expected = {QStringLiteral("Stopped"), QStringLiteral("Connection Lost...Retrying..."),
                                  QStringLiteral("Connecting..."), QStringLiteral("Failed to Connect")};
    EXPECT_EQ(log.Texts, expected);
    // No further attempt by itself.
    QTest::qWait(4500);
    EXPECT_EQ(log.Count(QStringLiteral("Connection Lost...Retrying...")), 1);
    EXPECT_FALSE(Form->RestartTimer->Enabled());
    EXPECT_TRUE(Form->PlayButton->Visible());
}

TEST_F(PlaybackTest, WatchdogBringsBackAStreamWhoseServerReturns)
{
    StartStation(Server.URL("/stream.mp3"));
    ASSERT_TRUE(WaitForStatus(QStringLiteral("Playing")));
    StatusLog log(Form->PlayerStatus);

    Form->RestartTimer->SetEnabled(false);
    Server.Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->MediaPlayer1->State() != TMediaState::Playing; }, 5000));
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
        Form = std::make_unique<TForm1>();
        auto network = std::make_unique<ScriptedNetworkState>();
        network->Wifi = row.Wifi;
        network->Mobile = row.Mobile;
        network->WifiThrows = row.WifiThrows;
        network->Connected = row.Connected;
        Form->NetState = std::move(network);
        Form->PlayingOnWifi = row.PlayingOnWifi;
        Form->StopButton->SetVisible(row.StopVisible);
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
        Form = std::make_unique<TForm1>();
        StartStation(Server.URL("/silent.mp3"));
        ASSERT_EQ(Form->StartupThreads.Running(), 1);
        QTest::qWait(200);
        QElapsedTimer clock;
        clock.start();
        if (closeFirst)
            Form->close();
        Form.reset();
        EXPECT_LT(clock.elapsed(), 3000);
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
