// What the window shows of playback and of the reload follows the playback
// controller and the loading screen: the status line, the play and stop
// images, the now-playing line, the loading message and its bar are set from
// their signals only, so no handler reads them back to learn where playback or
// the reload stands. The controller's commands to the window (the timers, the
// picture refresh, the notification) are bound here too. On the UI thread.
#include "ui/main/Unit1.h"

void TForm1::BindPlaybackDisplay()
{
    // The start-up timer's reload starts the stream: until it fires, inputs wait for it.
    connect(StartupTimer, &TTimer::EnabledChanged, &Playback,
            [this](bool Enabled) { Playback.SetStartupPending(Enabled); });
    Playback.SetStartupPending(StartupTimer->Enabled());

    connect(&Playback, &TPlaybackController::StatusChanged, PlayerStatus,
            [this](const QString& Text) { PlayerStatus->SetText(Text); });
    connect(&Playback, &TPlaybackController::NowPlayingShownChanged, MetaData,
            [this](const QString& Text) { MetaData->SetText(Text); });
    // The play image offers a start wherever nothing plays or starts; the
    // stop image shows while the stream plays. Loading and closing leave them
    // as they are.
    connect(&Playback, &TPlaybackController::PhaseEntered, this, [this](TPlaybackPhase Phase) {
        switch (Phase) {
        case TPlaybackPhase::Connecting:
            PlayButton->SetVisible(false);
            StopButton->SetVisible(false);
            break;
        case TPlaybackPhase::Playing:
            StopButton->SetVisible(true);
            PlayButton->SetVisible(false);
            break;
        case TPlaybackPhase::Restarting:
            StopButton->SetVisible(false);
            PlayButton->SetVisible(true);
            // The new status paints before the restart goes on, and nothing
            // else runs in between: turning the event loop here would let a
            // close (the title bar, the desktop's Quit) take the window apart
            // under the watchdog's handler. A close that arrives now runs once
            // it returns, and cancels the restart.
            PlayerStatus->repaint();
            break;
        case TPlaybackPhase::Stopped:
            StopButton->SetVisible(false);
            PlayButton->SetVisible(true);
            break;
        case TPlaybackPhase::Loading:
        case TPlaybackPhase::Closing:
            break;
        }
    });

    // What the controller has the window do.
    connect(&Playback, &TPlaybackController::WatchdogSwitched, RestartTimer,
            [this](bool On) { RestartTimer->SetEnabled(On); });
    connect(&Playback, &TPlaybackController::NowPlayingPollSwitched, MetaDataTimer, [this](bool On) {
        if (!On)
            NowPlayingFetch->Cancel();
        MetaDataTimer->SetEnabled(On);
    });
    connect(&Playback, &TPlaybackController::NowPlayingPollDue, this, [this] { MetaDataTimerTimer(nullptr); });
    connect(&Playback, &TPlaybackController::NowPlayingLineChanged, this, [this] { LogoTapCount = 0; });
    // One refresh a second or few after the line changed; a further change
    // before it comes starts the wait afresh.
    connect(&Playback, &TPlaybackController::PictureRefreshDue, ImageTimer, [this] {
        ImageTimer->SetEnabled(false);
        ImageTimer->SetInterval(1000 + int(Random.bounded(3000)));
        ImageTimer->SetEnabled(true);
    });
    connect(&Playback, &TPlaybackController::NotificationDue, &NotificationCenter1,
            [this] { PresentNowPlayingNotification(); });
    connect(&Playback, &TPlaybackController::NotificationWithdrawn, &NotificationCenter1,
            [this] { WithdrawNowPlayingNotification(); });
    connect(&Playback, &TPlaybackController::NotificationsCancelled, &NotificationCenter1,
            [this] { NotificationCenter1.CancelAll(); });

    // The loading screen. The bar is the message's child: it hides with it.
    connect(&Loading, &TLoadingScreen::MessageChanged, NoDataMsg,
            [this](const QString& Text) { NoDataMsg->SetText(Text); });
    connect(&Loading, &TLoadingScreen::MessageShownChanged, NoDataMsg,
            [this](bool Shown) { NoDataMsg->SetVisible(Shown); });
    connect(&Loading, &TLoadingScreen::BarShownChanged, LoadProgress,
            [this](bool Shown) { LoadProgress->SetVisible(Shown); });
    connect(&Loading, &TLoadingScreen::BarValueChanged, LoadProgress,
            [this](qreal Value) { LoadProgress->SetValue(Value); });
}
