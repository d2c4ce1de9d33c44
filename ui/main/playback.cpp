// Starting and stopping the station's stream. The UI thread shows
// "Connecting..."; a start-up thread opens the stream and hands the outcome
// back as the playing step or the failure step.
#include "ui/main/Unit1.h"

#include "core/address_kind.h"
#include "core/log_categories.h"

void TForm1::PlayButtonClick(QObject*)
{
    // Over "Loading..." the reload's play step starts the stream; a start
    // under way or a stream playing needs nothing more; a closing window starts nothing.
    if (!Playback.AcceptPlay(MediaPlayer1->State() == TMediaState::Playing))
        return;
    qCInfo(LogMedia).noquote() << "Connecting to the stream" << AddressForLog(StreamURL);

    // Read here, on the UI thread, so the start-up thread touches only the player.
    const QString address = StreamURL;
    TMediaPlayer* player = MediaPlayer1.get();
    TCancelToken start = StartupThreads.Start([this, player, address, open = OpenStream](TBackgroundThreads::TThread& thread) {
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
    // "Connecting..." until the outcome is handed back; a stop cancels the start.
    Playback.Connecting(std::move(start));
}

void TForm1::StreamPlayingStep()
{
    qCInfo(LogMedia).noquote() << "Playing" << AddressForLog(StreamURL);
    Playback.StartSucceeded();
    PlayingOnWifi = NetState->IsWifiConnected();
    RestartTimer->SetEnabled(true);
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
    qCWarning(LogMedia).noquote() << "Failed to connect to the stream" << AddressForLog(StreamURL);
    Playback.StartFailed();
}

void TForm1::StopButtonClick(QObject*)
{
    if (!Playback.AcceptStop()) {
        if (Playback.Phase() == TPlaybackPhase::Loading)
            qCInfo(LogMedia) << "Stop asked while loading: the stream will not be started";
        return;
    }
    // A start under way is given up first, so it hands back no outcome and
    // starts nothing; the player's stop below cancels its open.
    Playback.CancelStart();
    // A poll on its way would show a line for a stream that no longer plays.
    NowPlayingFetch->Cancel();
    if (MediaPlayer1->State() == TMediaState::Playing || StartupThreads.Running() > 0)
        MediaPlayer1->Stop();
    RestartTimer->SetEnabled(false);
    qCInfo(LogMedia) << "Stopped";
    // "Stopped", the play image, and the station's name on the now-playing line.
    Playback.Stopped();
    MetaDataTimer->SetEnabled(false);
}

void TForm1::CancelStreamStart()
{
    // Stopping cancels an open under way, so the start-up thread ends at once;
    // its outcome is dropped. A player that is not opening is left alone.
    StartupThreads.CancelAll();
    Playback.CancelStart();
    if (StartupThreads.Running() > 0)
        MediaPlayer1->Stop();
    StartupThreads.CancelAndJoin();
}
