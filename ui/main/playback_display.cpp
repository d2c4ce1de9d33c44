// What the window shows of playback follows the playback session: the status
// line, the play and stop images and the now-playing line are set from its
// signals only, so no handler reads them back to learn where playback stands.
// On the UI thread.
#include "ui/main/Unit1.h"

void TForm1::BindPlaybackDisplay()
{
    // The start-up timer's reload starts the stream: until it fires, inputs wait for it.
    connect(StartupTimer, &TTimer::EnabledChanged, &Playback,
            [this](bool Enabled) { Playback.SetStartupPending(Enabled); });
    Playback.SetStartupPending(StartupTimer->Enabled());

    connect(&Playback, &TPlaybackSession::StatusChanged, PlayerStatus,
            [this](const QString& Text) { PlayerStatus->SetText(Text); });
    connect(&Playback, &TPlaybackSession::NowPlayingShownChanged, MetaData,
            [this](const QString& Text) { MetaData->SetText(Text); });
    // The play image offers a start wherever nothing plays or starts; the
    // stop image shows while the stream plays. Loading and closing leave them
    // as they are.
    connect(&Playback, &TPlaybackSession::PhaseEntered, this, [this](TPlaybackPhase Phase) {
        switch (Phase) {
        case TPlaybackPhase::Connecting:
            PlayButton->SetVisible(false);
            StopButton->SetVisible(false);
            break;
        case TPlaybackPhase::Playing:
            StopButton->SetVisible(true);
            PlayButton->SetVisible(false);
            break;
        case TPlaybackPhase::Stopped:
        case TPlaybackPhase::Restarting:
            StopButton->SetVisible(false);
            PlayButton->SetVisible(true);
            break;
        case TPlaybackPhase::Loading:
        case TPlaybackPhase::Closing:
            break;
        }
    });
}
