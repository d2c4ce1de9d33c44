// Background mode: while the player is minimised with the stream playing, a
// notification carries the now-playing line; the playback controller decides
// when it is presented, renewed and withdrawn (it follows the sound). A phone
// call pauses the stream. The platform's services call these handlers on the
// UI thread.
#include "ui/main/Unit1.h"

#include "ui/toolkit/window_raise.h"

namespace {

// The same name every time, so each presentation replaces the last one.
const QString NowPlayingNotificationName = QStringLiteral("Background Song");

}   // namespace

bool TForm1::HandleAppEvent(TApplicationEvent AAppEvent, QObject*)
{
    if (AAppEvent == TApplicationEvent::WillBecomeForeground)
        Playback.WillBecomeForeground();
    if (AAppEvent == TApplicationEvent::EnteredBackground)
        Playback.EnteredBackground();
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
    notification->AlertBody = Playback.NotificationBody();
    notification->Number = 0;
    notification->EnableSound = false;
    NotificationCenter1.PresentNotification(*notification);
}

void TForm1::WithdrawNowPlayingNotification()
{
    NotificationCenter1.CancelNotification(NowPlayingNotificationName);
}

void TForm1::CallStateChanged(const QString&, TCallState ACallState)
{
    if (ACallState == TCallState::Connected || ACallState == TCallState::Incoming)
        Playback.CallBegins();
    if (ACallState == TCallState::Disconnected)
        Playback.CallEnds();
}

void TForm1::NotificationCenter1ReceiveLocalNotification(QObject*, const TNotification&)
{
    // The desktop's notification services leave it to the application to come
    // forward when its notification is clicked or opened.
    RaiseWindow(*this, NotificationCenter1.ActivationToken());
}
