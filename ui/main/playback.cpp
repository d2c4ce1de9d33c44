// Starting and stopping the station's stream. The UI thread shows
// "Connecting..."; a start-up thread opens the stream and hands the outcome
// back as the playing step or the failure step.
#include "ui/main/Unit1.h"

#include "core/address_kind.h"
#include "core/log_categories.h"

void TForm1::PlayButtonClick(QObject*)
{
    if (ReloadPlayStepToCome()) {
        // The reload's play step is still to come and starts the stream: a
        // stop asked before it no longer holds, and nothing else is needed.
        StopAskedBeforePlayStep = false;
        return;
    }
    if (MediaPlayer1->State() == TMediaState::Playing || StreamStartUnderWay)
        return;
    qCInfo(LogMedia).noquote() << "Connecting to the stream" << AddressForLog(StreamURL);
    PlayerStatus->SetText(QStringLiteral("Connecting..."));
    PlayButton->SetVisible(false);

    // Read here, on the UI thread, so the start-up thread touches only the player.
    const QString address = StreamURL;
    TMediaPlayer* player = MediaPlayer1.get();
    StreamStartUnderWay = true;
    StreamStart = StartupThreads.Start([this, player, address, open = OpenStream](TBackgroundThreads::TThread& thread) {
        bool playing = false;
        try {
            // One start at a time talks to the player: a start cancelled by a
            // stop may still be leaving the player when the listener starts again.
            std::lock_guard serial(StreamStartLock);
            // On the start-up thread: opening may block on the network (bounded
            // by the player; a stop cancels it).
            if (thread.Cancelled())
                return;
            open(*player, address);
            if (thread.Cancelled())
                return;
            player->Play();
            // A stop that came while Play ran found nothing playing yet: the
            // listener asked for silence, so this start ends it here.
            if (thread.Cancelled()) {
                player->Stop();
                return;
            }
            // One look, no waiting: a stream that is not playing now has failed.
            playing = player->State() == TMediaState::Playing;
        } catch (const std::exception& error) {
            qCWarning(LogMedia) << "The stream could not be started:" << MessageOf(error);
        } catch (...) {
            qCWarning(LogMedia) << "The stream could not be started: unknown error";
        }
        // Dropped when a stop or the window's close cancelled this start meanwhile.
        thread.HandOver([this, playing] {
            if (playing)
                StreamPlayingStep();
            else
                StreamFailedStep();
        });
    });
}

void TForm1::StreamPlayingStep()
{
    StreamStartUnderWay = false;
    qCInfo(LogMedia).noquote() << "Playing" << AddressForLog(StreamURL);
    PlayerStatus->SetText(QStringLiteral("Playing"));
    PlayingOnWifi = NetState->IsWifiConnected();
    RestartTimer->SetEnabled(true);
    StopButton->SetVisible(true);
    PlayButton->SetVisible(false);
    // The stream's share of the start-up progress, as long as the bar itself is not hidden.
    if (LoadProgress->Visible())
        LoadProgress->SetValue(LoadProgress->Value() + 5);
    // Once "Loading..." is gone the feed is polled at once; before that the
    // image loader's last step makes the first poll.
    if (!NoDataMsg->Visible())
        MetaDataTimerTimer(nullptr);
}

void TForm1::StreamFailedStep()
{
    StreamStartUnderWay = false;
    qCWarning(LogMedia).noquote() << "Failed to connect to the stream" << AddressForLog(StreamURL);
    PlayButton->SetVisible(true);
    PlayerStatus->SetText(QStringLiteral("Failed to Connect"));
}

void TForm1::StopButtonClick(QObject*)
{
    if (ReloadPlayStepToCome()) {
        // Over "Loading..." nothing has started yet: the stop waits for the
        // reload's play step, so the reload cannot start the stream after it.
        qCInfo(LogMedia) << "Stop asked while loading: the stream will not be started";
        StopAskedBeforePlayStep = true;
        return;
    }
    // A start under way is given up first, so it hands back no outcome and
    // starts nothing; the player's stop below cancels its open.
    StreamStart->Cancel();
    StreamStartUnderWay = false;
    // A poll on its way would show a line for a stream that no longer plays.
    NowPlayingFetch->Cancel();
    if (MediaPlayer1->State() == TMediaState::Playing || StartupThreads.Running() > 0)
        MediaPlayer1->Stop();
    StopButton->SetVisible(false);
    PlayButton->SetVisible(true);
    RestartTimer->SetEnabled(false);
    qCInfo(LogMedia) << "Stopped";
    PlayerStatus->SetText(QStringLiteral("Stopped"));
    NowPlayingText = QStringLiteral("Tolvane Radio ");
    NowPlayingTitle = NowPlayingText;
    MetaData->SetText(NowPlayingText);
    MetaDataTimer->SetEnabled(false);
}

void TForm1::CancelStreamStart()
{
    // Stopping cancels an open under way, so the start-up thread ends at once;
    // its outcome is dropped. A player that is not opening is left alone.
    StartupThreads.CancelAll();
    StreamStartUnderWay = false;
    if (StartupThreads.Running() > 0)
        MediaPlayer1->Stop();
    StartupThreads.CancelAndJoin();
}

bool TForm1::ReloadPlayStepToCome() const
{
    // The start-up timer's reload has not begun yet, or has not reached its play step.
    return StartupTimer->Enabled() || ReloadBeforePlayStep;
}

bool TForm1::SoundAsked() const
{
    // Before the reload's play step nothing shows yet: the listener wants the
    // sound the reload will start unless a stop came meanwhile. After it, the
    // play image shows exactly while the listener has stopped (or a start failed).
    if (ReloadPlayStepToCome())
        return !StopAskedBeforePlayStep;
    return !PlayButton->Visible();
}
