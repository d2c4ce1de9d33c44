// The connection watchdog: every two seconds while a started stream has not
// been stopped by the listener, it restarts a stream that stopped by itself.
#include "ui/main/Unit1.h"

#include "core/app_error.h"
#include "core/log_categories.h"

void TForm1::RestartTimerTimer(QObject*)
{
    bool wifiNow = false;
    bool mobileNow = false;
    try {
        wifiNow = NetState->IsWifiConnected();
        mobileNow = NetState->IsMobileConnected();
        if (NetStateFailures.Succeeded())
            qCInfo(LogMedia) << "The watchdog's network questions are answered again";
    } catch (const std::exception& error) {
        // An answer not obtained counts as no. Asked every two seconds, so
        // logged when the failure starts or changes.
        if (NetStateFailures.Failed(MessageOf(error)))
            qCWarning(LogMedia).noquote() << "The watchdog could not ask the network state:" << MessageOf(error);
    } catch (...) {
        if (NetStateFailures.Failed(QStringLiteral("unknown")))
            qCWarning(LogMedia) << "The watchdog could not ask the network state: an unknown exception";
    }

    const bool wifiLost = PlayingOnWifi && !wifiNow;
    const bool mobileLost = !PlayingOnWifi && !mobileNow;
    const bool streamStopped = Playback.Sounding() && MediaPlayer1->State() != TMediaState::Playing;
    if (!wifiLost && !mobileLost && !streamStopped)
        return;

    qCInfo(LogMedia).noquote() << "Restarting the stream:"
                               << (streamStopped ? "it stopped by itself"
                                   : wifiLost    ? "the Wi-Fi connection it played on is gone"
                                                 : "the mobile connection it played on is gone");
    // Once per loss: the stop switches this timer off until the next playing step.
    StopButtonClick(nullptr);
    Playback.Restarting();
    // The new status paints before the restart, and nothing else runs in
    // between: turning the event loop here would let a close (the title bar,
    // the desktop's Quit) take the window apart under this handler. A close
    // that arrives now runs once it returns, and cancels the restart.
    PlayerStatus->repaint();
    if (NetState->IsConnected())
        PlayButtonClick(nullptr);
    else {
        qCWarning(LogMedia) << "Not restarting the stream: no network connection";
        Playback.NoNetworkToRestart();
    }
}
