// Background mode: while the player is minimised with the stream playing, a
// notification carries the now-playing line, renewed when the line changes and
// withdrawn when the listener comes back; and a phone call pauses the stream.
// The notification follows the sound: withdrawn when the stream stops (the
// listener's stop, a lost stream, a start that failed), presented again when
// a start reaches playing while the window is still in the background.
// The platform's services call these handlers on the UI thread.
#include "ui/main/Unit1.h"

#include "core/desktop_identity.h"
#include "core/log_categories.h"
#include "ui/toolkit/window_raise.h"

namespace {

// The same name every time, so each presentation replaces the last one.
const QString NowPlayingNotificationName = QStringLiteral("Background Song");

}   // namespace

void TForm1::BindBackgroundNotification()
{
    // "Now Playing" is never left up over silence.
    connect(&Playback, &TPlaybackSession::SoundingChanged, &NotificationCenter1, [this](bool Sounding) {
        if (!InBackground)
            return;
        if (Sounding)
            PresentNowPlayingNotification();
        else
            WithdrawNowPlayingNotification();
    });
}

void TForm1::WithdrawNowPlayingNotification()
{
    NotificationCenter1.CancelNotification(NowPlayingNotificationName);
}

bool TForm1::HandleAppEvent(TApplicationEvent AAppEvent, QObject*)
{
    if (AAppEvent == TApplicationEvent::WillBecomeForeground) {
        InBackground = false;
        // Every notification of the player goes, not only the now-playing one.
        NotificationCenter1.CancelAll();
    }
    if (AAppEvent == TApplicationEvent::EnteredBackground && MediaPlayer1->State() == TMediaState::Playing) {
        InBackground = true;
        PresentNowPlayingNotification();
    }
    return true;
}

void TForm1::PresentNowPlayingNotification()
{
    // Released when this returns, also when presenting raised.
    const std::unique_ptr<TNotification> notification = NotificationCenter1.CreateNotification();
    notification->Name = NowPlayingNotificationName;
    notification->Title = QStringLiteral("Now Playing on Tolvane Radio");
    // The line the window shows (the station's name before the first poll),
    // never an empty body.
    notification->AlertBody = Playback.NowPlayingTitle().trimmed();
    if (notification->AlertBody.isEmpty())
        notification->AlertBody = DesktopIdentity::Name;
    notification->Number = 0;
    notification->EnableSound = false;
    NotificationCenter1.PresentNotification(*notification);
}

void TForm1::CallStateChanged(const QString&, TCallState ACallState)
{
    // Nothing was ever opened: there is nothing to pause or resume.
    if (MediaPlayer1->State() == TMediaState::Unavailable)
        return;
    if ((ACallState == TCallState::Connected || ACallState == TCallState::Incoming) &&
        MediaPlayer1->State() == TMediaState::Playing) {
        // Off first, or the watchdog would take the pause for a lost stream.
        RestartTimer->SetEnabled(false);
        qCInfo(LogMedia) << "Paused for a phone call";
        MediaPlayer1->Stop();
        Playback.ShowStatus(QStringLiteral("Paused"));
    }
    // The stop image, the status and the watchdog stay as they are. Play reopens
    // a stopped stream and may wait on the network, so it runs as a start-up
    // thread does, off the UI thread; the window cancels it like a start.
    if (ACallState == TCallState::Disconnected) {
        qCInfo(LogMedia) << "Resuming after a phone call";
        TMediaPlayer* player = MediaPlayer1.get();
        StartupThreads.Start([player](TBackgroundThreads::TThread&) { player->Play(); });
    }
}

void TForm1::NotificationCenter1ReceiveLocalNotification(QObject*, const TNotification&)
{
    // The desktop's notification services leave it to the application to come
    // forward when its notification is clicked or opened.
    RaiseWindow(*this, NotificationCenter1.ActivationToken());
}
