// Starting and stopping the station's stream. The UI thread shows
// "Connecting..."; a start-up thread opens the stream and hands the outcome
// back as the playing step or the failure step.
#include "ui/main/Unit1.h"

#include "core/address_kind.h"
#include "core/log_categories.h"

void TForm1::PlayButtonClick(QObject*)
{
    if (MediaPlayer1->State() == TMediaState::Playing)
        return;
    qCInfo(LogMedia).noquote() << "Connecting to the stream" << AddressForLog(StreamURL);
    PlayerStatus->SetText(QStringLiteral("Connecting..."));
    PlayButton->SetVisible(false);

    // Read here, on the UI thread, so the start-up thread touches only the player.
    const QString address = StreamURL;
    TMediaPlayer* player = MediaPlayer1.get();
    StartupThreads.Start([this, player, address](TBackgroundThreads::TThread& thread) {
        // On the start-up thread: opening may block on the network (bounded by the player).
        player->SetFileName(address);
        player->Play();
        // One look, no waiting: a stream that is not playing now has failed.
        const bool playing = player->State() == TMediaState::Playing;
        thread.HandOver(this, [this, playing] {
            if (playing)
                StreamPlayingStep();
            else
                StreamFailedStep();
        });
    });
}

void TForm1::StreamPlayingStep()
{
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
    qCWarning(LogMedia).noquote() << "Failed to connect to the stream" << AddressForLog(StreamURL);
    PlayButton->SetVisible(true);
    PlayerStatus->SetText(QStringLiteral("Failed to Connect"));
}

void TForm1::StopButtonClick(QObject*)
{
    if (MediaPlayer1->State() == TMediaState::Playing)
        MediaPlayer1->Stop();
    StopButton->SetVisible(false);
    PlayButton->SetVisible(true);
    RestartTimer->SetEnabled(false);
    qCInfo(LogMedia) << "Stopped";
    PlayerStatus->SetText(QStringLiteral("Stopped"));
    NowPlayingText = QStringLiteral("Tolvane Radio ");
    MetaData->SetText(NowPlayingText);
    MetaDataTimer->SetEnabled(false);
}

void TForm1::CancelStreamStart()
{
    // Stopping cancels an open under way, so the start-up thread ends at once;
    // its outcome is dropped. A player that is not opening is left alone.
    if (StartupThreads.Running() > 0)
        MediaPlayer1->Stop();
    StartupThreads.CancelAndJoin();
}
