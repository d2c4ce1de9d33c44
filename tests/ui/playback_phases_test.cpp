// Every playback input in every phase of playback: the listener's (the play
// and stop images, the media keys), the desktop's (its media controls and
// Quit) and the window's own (the watchdog's tick, the close). Each row says
// what the status line shows after the input, which image is left, whether a
// new start begins and whether sound follows. The inputs over "Loading..."
// have their own table (PlaybackLoadingInputs, playback_test.cpp).
#include "tests/support/log_capture.h"
#include "tests/support/playback_phase_name.h"
#include "tests/support/row_names.h"
#include "tests/ui/playback_fixture.h"

#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

namespace {

// Where a row takes the window before its input.
enum class TSetup {
    Connecting,          // the start is under way, its open held
    Playing,
    Stopped,             // the stop image clicked while playing
    Failed,              // the start failed
    Restarting,          // the stream stopped by itself; the input waits in the queue when the watchdog ticks
    ClosedWhilePlaying,  // the window closed while playing
    ClosedWhenStopped,   // the window closed after a stop
};

const char* SetupName(TSetup Setup)
{
    switch (Setup) {
    case TSetup::Connecting: return "connecting";
    case TSetup::Playing: return "playing";
    case TSetup::Stopped: return "stopped";
    case TSetup::Failed: return "failed";
    case TSetup::Restarting: return "restarting";
    case TSetup::ClosedWhilePlaying: return "closed while playing";
    case TSetup::ClosedWhenStopped: return "closed when stopped";
    }
    return "";
}

// The image the window shows at the end. Closed: the window has closed, and
// what its controls show is seen by no one.
enum class TShown { Play, Stop, None, Closed };

const char* ShownName(TShown Shown)
{
    switch (Shown) {
    case TShown::Play: return "play";
    case TShown::Stop: return "stop";
    case TShown::None: return "none";
    case TShown::Closed: return "closed";
    }
    return "";
}

struct TNamedInput {
    const char* Name;
    TInput Send;
};

struct TPhaseRow {
    TSetup Setup;
    TNamedInput Input;
    // The phase the input arrives in, by its name (a failed start leaves the
    // player stopped). The phase it leaves follows from the image shown at
    // the end: playing for the stop image, stopped for the play image.
    const char* Phase;
    // The status texts shown after the input, in order; none when the window
    // has closed and no one sees them.
    std::optional<QStringList> Texts;
    TShown Shown;
    // Starts begun from the input on ("Connecting to the stream" in the log);
    // for a restart, its own start is one of them.
    int Starts;
    // Sound follows (or goes on); else none, and the player stays silent.
    bool Sound;
};

void PrintTo(const TPhaseRow& Row, std::ostream* Out)
{
    *Out << SetupName(Row.Setup) << ", " << Row.Input.Name;
}

std::optional<QStringList> Shows(std::initializer_list<const char*> Texts)
{
    QStringList list;
    for (const char* text : Texts)
        list.append(QString::fromUtf8(text));
    return list;
}

const std::optional<QStringList> NotSeen = std::nullopt;

// A click on an image runs its handler through the binding's guard, also
// one that lands as the image hides.
const TNamedInput PlayImageClick{"the play image", [](TForm1& Window) { Window.PlayButton->Click(); }};
const TNamedInput StopImageClick{"the stop image", [](TForm1& Window) { Window.StopButton->Click(); }};
const TNamedInput PlayPausePress{"the play-pause key", PlayPauseKey};
const TNamedInput NextPress{"the next-track key", NextKey};
const TNamedInput StopPress{"the stop key", StopKey};
const TNamedInput PlayRequest{"MPRIS Play", MprisPlay};
const TNamedInput StopRequest{"MPRIS Stop", MprisStop};
const TNamedInput PauseRequest{"MPRIS Pause", [](TForm1& Window) { Window.Options.MediaControls->OnPause(); }};
const TNamedInput PlayPauseRequest{"MPRIS PlayPause", MprisPlayPause};
const TNamedInput QuitRequest{"MPRIS Quit", [](TForm1& Window) { Window.Options.MediaControls->OnQuit(); }};
const TNamedInput WindowClose{"the window's close", [](TForm1& Window) { Window.close(); }};
const TNamedInput WatchdogTick{"the watchdog's tick", [](TForm1& Window) {
    EXPECT_TRUE(Window.RestartTimer->Enabled());
    Window.RestartTimer->Fire();
}};
// A tick already on its way when the watchdog was switched off.
const TNamedInput IdleWatchdogTick{"a tick of the switched-off watchdog", [](TForm1& Window) {
    EXPECT_FALSE(Window.RestartTimer->Enabled());
    Window.RestartTimer->Fire();
}};
const TNamedInput StreamLostTick{"the stream stops by itself, then the watchdog's tick", [](TForm1& Window) {
    Window.MediaPlayer1->Stop();
    WatchdogTick.Send(Window);
}};
const TNamedInput NetworkLostTick{"the stream and the network go, then the watchdog's tick", [](TForm1& Window) {
    auto network = std::make_unique<ScriptedNetworkState>();
    network->Connected = false;
    Window.NetState = std::move(network);
    StreamLostTick.Send(Window);
}};

const TPhaseRow PhaseRows[] = {
    // A start under way shows "Connecting..." and neither image. A play adds
    // nothing: that start goes on and plays. A stop gives it up before any
    // sound, and a close ends it.
    {TSetup::Connecting, PlayImageClick, "connecting", Shows({"Playing"}), TShown::Stop, 0, true},
    {TSetup::Connecting, NextPress, "connecting", Shows({"Playing"}), TShown::Stop, 0, true},
    {TSetup::Connecting, PlayRequest, "connecting", Shows({"Playing"}), TShown::Stop, 0, true},
    {TSetup::Connecting, StopImageClick, "connecting", Shows({"Stopped"}), TShown::Play, 0, false},
    {TSetup::Connecting, StopPress, "connecting", Shows({"Stopped"}), TShown::Play, 0, false},
    {TSetup::Connecting, PlayPausePress, "connecting", Shows({"Stopped"}), TShown::Play, 0, false},
    {TSetup::Connecting, StopRequest, "connecting", Shows({"Stopped"}), TShown::Play, 0, false},
    {TSetup::Connecting, PauseRequest, "connecting", Shows({"Stopped"}), TShown::Play, 0, false},
    {TSetup::Connecting, PlayPauseRequest, "connecting", Shows({"Stopped"}), TShown::Play, 0, false},
    {TSetup::Connecting, IdleWatchdogTick, "connecting", Shows({"Playing"}), TShown::Stop, 0, true},
    {TSetup::Connecting, QuitRequest, "connecting", Shows({}), TShown::Closed, 0, false},
    {TSetup::Connecting, WindowClose, "connecting", Shows({}), TShown::Closed, 0, false},

    // Playing: a play changes nothing, a stop silences it. The watchdog leaves
    // a stream that plays alone, restarts one that stopped by itself, and
    // without a network says so and waits for the listener.
    {TSetup::Playing, PlayImageClick, "playing", Shows({}), TShown::Stop, 0, true},
    {TSetup::Playing, NextPress, "playing", Shows({}), TShown::Stop, 0, true},
    {TSetup::Playing, PlayRequest, "playing", Shows({}), TShown::Stop, 0, true},
    {TSetup::Playing, StopImageClick, "playing", Shows({"Stopped"}), TShown::Play, 0, false},
    {TSetup::Playing, StopPress, "playing", Shows({"Stopped"}), TShown::Play, 0, false},
    {TSetup::Playing, PlayPausePress, "playing", Shows({"Stopped"}), TShown::Play, 0, false},
    {TSetup::Playing, StopRequest, "playing", Shows({"Stopped"}), TShown::Play, 0, false},
    {TSetup::Playing, PauseRequest, "playing", Shows({"Stopped"}), TShown::Play, 0, false},
    {TSetup::Playing, PlayPauseRequest, "playing", Shows({"Stopped"}), TShown::Play, 0, false},
    {TSetup::Playing, WatchdogTick, "playing", Shows({}), TShown::Stop, 0, true},
    {TSetup::Playing, StreamLostTick, "playing",
     Shows({"Stopped", "Connection Lost...Retrying...", "Connecting...", "Playing"}), TShown::Stop, 1, true},
    {TSetup::Playing, NetworkLostTick, "playing",
     Shows({"Stopped", "Connection Lost...Retrying...", "Network Connection Lost."}), TShown::Play, 0, false},
    {TSetup::Playing, QuitRequest, "playing", Shows({}), TShown::Closed, 0, false},
    {TSetup::Playing, WindowClose, "playing", Shows({}), TShown::Closed, 0, false},

    // Stopped by the listener, or after a failed start: every play starts
    // once and plays; a stop leaves it as it is; the watchdog is off.
    {TSetup::Stopped, PlayImageClick, "stopped", Shows({"Connecting...", "Playing"}), TShown::Stop, 1, true},
    {TSetup::Stopped, PlayPausePress, "stopped", Shows({"Connecting...", "Playing"}), TShown::Stop, 1, true},
    {TSetup::Stopped, NextPress, "stopped", Shows({"Connecting...", "Playing"}), TShown::Stop, 1, true},
    {TSetup::Stopped, PlayRequest, "stopped", Shows({"Connecting...", "Playing"}), TShown::Stop, 1, true},
    {TSetup::Stopped, PlayPauseRequest, "stopped", Shows({"Connecting...", "Playing"}), TShown::Stop, 1, true},
    {TSetup::Stopped, StopImageClick, "stopped", Shows({}), TShown::Play, 0, false},
    {TSetup::Stopped, StopPress, "stopped", Shows({}), TShown::Play, 0, false},
    {TSetup::Stopped, StopRequest, "stopped", Shows({}), TShown::Play, 0, false},
    {TSetup::Stopped, PauseRequest, "stopped", Shows({}), TShown::Play, 0, false},
    {TSetup::Stopped, IdleWatchdogTick, "stopped", Shows({}), TShown::Play, 0, false},
    {TSetup::Stopped, WindowClose, "stopped", Shows({}), TShown::Closed, 0, false},
    {TSetup::Failed, PlayImageClick, "stopped", Shows({"Connecting...", "Playing"}), TShown::Stop, 1, true},
    {TSetup::Failed, PlayPausePress, "stopped", Shows({"Connecting...", "Playing"}), TShown::Stop, 1, true},
    {TSetup::Failed, NextPress, "stopped", Shows({"Connecting...", "Playing"}), TShown::Stop, 1, true},
    {TSetup::Failed, PlayRequest, "stopped", Shows({"Connecting...", "Playing"}), TShown::Stop, 1, true},
    {TSetup::Failed, PlayPauseRequest, "stopped", Shows({"Connecting...", "Playing"}), TShown::Stop, 1, true},
    // The failure's text gives way to the stop's.
    {TSetup::Failed, StopImageClick, "stopped", Shows({"Stopped"}), TShown::Play, 0, false},
    {TSetup::Failed, StopPress, "stopped", Shows({"Stopped"}), TShown::Play, 0, false},
    {TSetup::Failed, StopRequest, "stopped", Shows({"Stopped"}), TShown::Play, 0, false},
    {TSetup::Failed, PauseRequest, "stopped", Shows({"Stopped"}), TShown::Play, 0, false},
    {TSetup::Failed, IdleWatchdogTick, "stopped", Shows({}), TShown::Play, 0, false},

    // Inside the watchdog's restart (its three texts come first): an input
    // waiting in the queue runs once the restart's handler has returned, so
    // it meets the restart's start under way. A stop ends that start before
    // any sound; a play adds nothing to it. (A close there: AClosingDuringTheWatchdogsRestartEndsTheRestart.)
    {TSetup::Restarting, PlayImageClick, "connecting",
     Shows({"Stopped", "Connection Lost...Retrying...", "Connecting...", "Playing"}), TShown::Stop, 1, true},
    {TSetup::Restarting, NextPress, "connecting",
     Shows({"Stopped", "Connection Lost...Retrying...", "Connecting...", "Playing"}), TShown::Stop, 1, true},
    {TSetup::Restarting, PlayRequest, "connecting",
     Shows({"Stopped", "Connection Lost...Retrying...", "Connecting...", "Playing"}), TShown::Stop, 1, true},
    {TSetup::Restarting, IdleWatchdogTick, "connecting",
     Shows({"Stopped", "Connection Lost...Retrying...", "Connecting...", "Playing"}), TShown::Stop, 1, true},
    {TSetup::Restarting, StopImageClick, "connecting",
     Shows({"Stopped", "Connection Lost...Retrying...", "Connecting...", "Stopped"}), TShown::Play, 1, false},
    {TSetup::Restarting, StopPress, "connecting",
     Shows({"Stopped", "Connection Lost...Retrying...", "Connecting...", "Stopped"}), TShown::Play, 1, false},
    {TSetup::Restarting, PlayPausePress, "connecting",
     Shows({"Stopped", "Connection Lost...Retrying...", "Connecting...", "Stopped"}), TShown::Play, 1, false},
    {TSetup::Restarting, StopRequest, "connecting",
     Shows({"Stopped", "Connection Lost...Retrying...", "Connecting...", "Stopped"}), TShown::Play, 1, false},
    {TSetup::Restarting, PauseRequest, "connecting",
     Shows({"Stopped", "Connection Lost...Retrying...", "Connecting...", "Stopped"}), TShown::Play, 1, false},
    {TSetup::Restarting, PlayPauseRequest, "connecting",
     Shows({"Stopped", "Connection Lost...Retrying...", "Connecting...", "Stopped"}), TShown::Play, 1, false},

    // After the close, until the application has quit: the inputs that still
    // arrive (the media keys, the desktop's requests) start nothing and sound
    // nothing, whatever the listener last asked for.
    {TSetup::ClosedWhilePlaying, PlayPausePress, "closing", NotSeen, TShown::Closed, 0, false},
    {TSetup::ClosedWhilePlaying, NextPress, "closing", NotSeen, TShown::Closed, 0, false},
    {TSetup::ClosedWhilePlaying, PlayRequest, "closing", NotSeen, TShown::Closed, 0, false},
    {TSetup::ClosedWhilePlaying, PlayPauseRequest, "closing", NotSeen, TShown::Closed, 0, false},
    {TSetup::ClosedWhilePlaying, StopPress, "closing", NotSeen, TShown::Closed, 0, false},
    {TSetup::ClosedWhilePlaying, StopRequest, "closing", NotSeen, TShown::Closed, 0, false},
    {TSetup::ClosedWhilePlaying, QuitRequest, "closing", NotSeen, TShown::Closed, 0, false},
    {TSetup::ClosedWhenStopped, PlayPausePress, "closing", NotSeen, TShown::Closed, 0, false},
    {TSetup::ClosedWhenStopped, NextPress, "closing", NotSeen, TShown::Closed, 0, false},
    {TSetup::ClosedWhenStopped, PlayRequest, "closing", NotSeen, TShown::Closed, 0, false},
    {TSetup::ClosedWhenStopped, PlayPauseRequest, "closing", NotSeen, TShown::Closed, 0, false},
    {TSetup::ClosedWhenStopped, StopPress, "closing", NotSeen, TShown::Closed, 0, false},
    {TSetup::ClosedWhenStopped, StopRequest, "closing", NotSeen, TShown::Closed, 0, false},
};

}  // namespace

class PlaybackPhaseInputs : public PlaybackTest, public ::testing::WithParamInterface<TPhaseRow> {
protected:
    // The opens of this window's starts wait for ReleaseOpens. A start that is
    // cancelled meanwhile (a stop, the close, the window's end) ends its open
    // at once, as the player's stop ends a real one.
    void HoldOpens()
    {
        TBackgroundThreads* threads = &Form->Work.StartupThreads;
        Form->Options.OpenStream = [gate = OpenGate, threads, open = Form->Options.OpenStream](TMediaPlayer& Player,
                                                                                               const QString& Address) {
            while (!gate->load()) {
                if (threads->Active() == 0)
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            open(Player, Address);
        };
    }
    void ReleaseOpens() { OpenGate->store(true); }

    bool StartsEnded(int TimeoutMs = StartTimeoutMs)
    {
        return QTest::qWaitFor([&] { return Form->Work.StartupThreads.Running() == 0; }, TimeoutMs);
    }

    void StartPlaying()
    {
        StartStation(Server.URL("/stream.mp3"));
        ASSERT_TRUE(WaitForStatus(QStringLiteral("Playing")));
        ASSERT_TRUE(StartsEnded());
        ASSERT_TRUE(Form->StopButton->Visible());
    }

    void Reach(TSetup Setup)
    {
        switch (Setup) {
        case TSetup::Connecting:
            HoldOpens();
            StartStation(Server.URL("/stream.mp3"));
            ASSERT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Connecting..."));
            ASSERT_FALSE(Form->PlayButton->Visible());
            ASSERT_FALSE(Form->StopButton->Visible());
            ASSERT_EQ(Form->Work.StartupThreads.Running(), 1);
            return;
        case TSetup::Failed: {
            const auto open = Form->Options.OpenStream;
            Form->Options.OpenStream = [](TMediaPlayer&, const QString&) {
                throw EAppError(QStringLiteral("the stream's server is gone"));
            };
            StartStation(Server.URL("/stream.mp3"));
            ASSERT_TRUE(WaitForStatus(QStringLiteral("Failed to Connect")));
            ASSERT_TRUE(StartsEnded());
            ASSERT_TRUE(Form->PlayButton->Visible());
            // The next start reaches the stream.
            Form->Options.OpenStream = open;
            return;
        }
        case TSetup::Playing:
        case TSetup::Restarting:
        case TSetup::ClosedWhilePlaying:
            ASSERT_NO_FATAL_FAILURE(StartPlaying());
            break;
        case TSetup::Stopped:
        case TSetup::ClosedWhenStopped:
            ASSERT_NO_FATAL_FAILURE(StartPlaying());
            Form->StopButton->Click();
            ASSERT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Stopped"));
            ASSERT_TRUE(Form->PlayButton->Visible());
            break;
        }
        if (Setup == TSetup::ClosedWhilePlaying || Setup == TSetup::ClosedWhenStopped) {
            Form->close();
            ASSERT_EQ(Form->NetState, nullptr) << "the close did not run";
            ASSERT_NE(Form->MediaPlayer1->State(), TMediaState::Playing);
        }
        // The stream stops by itself; the watchdog ticks once the input is queued.
        if (Setup == TSetup::Restarting)
            Form->MediaPlayer1->Stop();
    }

    std::shared_ptr<std::atomic<bool>> OpenGate = std::make_shared<std::atomic<bool>>(false);
};

TEST_P(PlaybackPhaseInputs, HaveTheirPhasesOutcome)
{
    const TPhaseRow& row = GetParam();
    SCOPED_TRACE(std::string("phase \"") + row.Phase + "\" (" + SetupName(row.Setup) + "), input: " +
                 row.Input.Name);
    ASSERT_NO_FATAL_FAILURE(Reach(row.Setup));
    StatusLog log(Form->PlayerStatus);
    TLogCapture mediaLog("tolvane.media");
    const auto starts = [&] { return int(mediaLog.Containing(QStringLiteral("Connecting to the stream")).size()); };

    if (row.Setup == TSetup::Restarting) {
        TForm1* window = Form.get();
        QTimer::singleShot(0, window, [window, &row] {
            EXPECT_STREQ(PhaseName(window->Playback.Phase()), row.Phase);
            row.Input.Send(*window);
        });
        Form->RestartTimer->Fire();
        ASSERT_EQ(log.Texts, QStringList({QStringLiteral("Stopped"), QStringLiteral("Connection Lost...Retrying..."),
                                          QStringLiteral("Connecting...")}))
            << "the watchdog did not restart the stream";
    } else {
        EXPECT_STREQ(PhaseName(Form->Playback.Phase()), row.Phase);
        row.Input.Send(*Form);
    }
    if (Form->NetState == nullptr && Form->Work.StartupThreads.Active() > 0) {
        // Left alone, its playing step would run in the closed window and
        // read the network state the close has released: given up here, so
        // that the row fails instead of the whole run.
        ADD_FAILURE() << "a start began after the window closed; the status line showed: "
                      << log.Texts.join(", ").toStdString();
        Form->Work.StartupThreads.CancelAndJoin();
    }
    ReleaseOpens();

    // Every start has handed over its outcome (or been given up) and ended.
    ASSERT_TRUE(StartsEnded()) << log.Texts.join(", ").toStdString();
    if (row.Sound) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return Form->MediaPlayer1->State() == TMediaState::Playing; }, 5000));
    } else {
        // Only a start plays the stream, and none runs any more: a player
        // that plays now would do so at once; a short watch is enough.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 400) {
            ASSERT_NE(Form->MediaPlayer1->State(), TMediaState::Playing) << "sound after " << clock.elapsed() << " ms";
            QTest::qWait(20);
        }
    }

    if (row.Texts) {
        EXPECT_EQ(log.Texts, *row.Texts) << log.Texts.join(", ").toStdString();
    }
    const bool play = Form->PlayButton->Visible();
    const bool stop = Form->StopButton->Visible();
    switch (row.Shown) {
    case TShown::Play:
    case TShown::Stop:
    case TShown::None: {
        const TShown shown = play && !stop ? TShown::Play : stop && !play ? TShown::Stop : TShown::None;
        EXPECT_FALSE(play && stop) << "both images show";
        EXPECT_STREQ(ShownName(shown), ShownName(row.Shown));
        if (row.Shown != TShown::None) {
            EXPECT_STREQ(PhaseName(Form->Playback.Phase()), row.Shown == TShown::Stop ? "playing" : "stopped");
        }
        break;
    }
    case TShown::Closed:
        EXPECT_EQ(Form->NetState, nullptr) << "the window did not close";
        EXPECT_STREQ(PhaseName(Form->Playback.Phase()), "closing");
        EXPECT_FALSE(Form->RestartTimer->Enabled());
        break;
    }
    EXPECT_EQ(starts(), row.Starts) << mediaLog.Lines().join('\n').toStdString();
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, PlaybackPhaseInputs, testing::ValuesIn(PhaseRows),
                         [](const testing::TestParamInfo<TPhaseRow>& Info) {
                             return RowTestName(std::string(SetupName(Info.param.Setup)) + " " +
                                                Info.param.Input.Name);
                         });
