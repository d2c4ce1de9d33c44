#include "ui/main/window_back_end.h"

#include "core/app_error.h"
#include "core/log_categories.h"

bool TForm1::TPlaybackBackEnd::PlayerPlaying() const
{
    return Form.MediaPlayer1->State() == TMediaState::Playing;
}

bool TForm1::TPlaybackBackEnd::PlayerHasMedia() const
{
    return Form.MediaPlayer1->State() != TMediaState::Unavailable;
}

bool TForm1::TPlaybackBackEnd::StartsRunning() const
{
    return Form.Work.StartupThreads.Running() > 0;
}

double TForm1::TPlaybackBackEnd::Volume() const
{
    return Form.MediaPlayer1->Volume();
}

TCancelToken TForm1::TPlaybackBackEnd::StartStream(const QString& Address, std::function<void(bool Playing)> Outcome)
{
    TMediaPlayer* player = Form.MediaPlayer1.get();
    std::mutex* serialLock = &Form.StreamStartLock;
    return Form.Work.StartupThreads.Start([player, serialLock, Address, open = Form.Options.OpenStream,
                                           outcome = std::move(Outcome)](TBackgroundThreads::TThread& thread) {
        bool playing = false;
        try {
            // One start at a time talks to the player: a start cancelled by a
            // stop may still be leaving the player when the listener starts again.
            std::lock_guard serial(*serialLock);
            // On the start-up thread: opening may block on the network (bounded
            // by the player; a stop cancels it).
            if (thread.Cancelled())
                return;
            open(*player, Address);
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
        thread.HandOver([outcome, playing] { outcome(playing); });
    });
}

void TForm1::TPlaybackBackEnd::StopPlayer()
{
    Form.MediaPlayer1->Stop();
}

void TForm1::TPlaybackBackEnd::ResumePlayer()
{
    // Play reopens a stopped stream and may wait on the network, so it runs as
    // a start-up thread does, off the UI thread; the window cancels it like a start.
    TMediaPlayer* player = Form.MediaPlayer1.get();
    Form.Work.StartupThreads.Start([player](TBackgroundThreads::TThread&) { player->Play(); });
}

void TForm1::TPlaybackBackEnd::SetVolume(double Volume)
{
    Form.MediaPlayer1->SetVolume(Volume);
}

bool TForm1::TPlaybackBackEnd::IsConnected()
{
    return Form.NetState->IsConnected();
}

bool TForm1::TPlaybackBackEnd::IsWifiConnected()
{
    return Form.NetState->IsWifiConnected();
}

bool TForm1::TPlaybackBackEnd::IsMobileConnected()
{
    return Form.NetState->IsMobileConnected();
}

void TForm1::TPlaybackBackEnd::EndStarts()
{
    // Stopping cancels an open under way, so the start-up thread ends at once;
    // its outcome is dropped. A player that is not opening is left alone.
    Form.Work.StartupThreads.CancelAll();
    if (Form.Work.StartupThreads.Running() > 0)
        Form.MediaPlayer1->Stop();
    Form.Work.StartupThreads.CancelAndJoin();
}
