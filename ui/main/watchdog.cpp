// The connection watchdog: every two seconds while a started stream has not
// been stopped by the listener, it restarts a stream that stopped by itself.
#include "ui/main/Unit1.h"

#include <QCoreApplication>

void TForm1::RestartTimerTimer(QObject*)
{
    bool wifiNow = false;
    bool mobileNow = false;
    try {
        wifiNow = NetState->IsWifiConnected();
        mobileNow = NetState->IsMobileConnected();
    } catch (...) {
        // An answer not obtained counts as no.
    }

    const bool wifiLost = PlayingOnWifi && !wifiNow;
    const bool mobileLost = !PlayingOnWifi && !mobileNow;
    const bool streamStopped = StopButton->Visible() && MediaPlayer1->State() != TMediaState::Playing;
    if (!wifiLost && !mobileLost && !streamStopped)
        return;

    // Once per loss: the stop switches this timer off until the next playing step.
    StopButtonClick(nullptr);
    PlayerStatus->SetText(QStringLiteral("Connection Lost...Retrying..."));
    // Lets the new status paint before the restart.
    QCoreApplication::processEvents();
    if (NetState->IsConnected())
        PlayButtonClick(nullptr);
    else
        PlayerStatus->SetText(QStringLiteral("Network Connection Lost."));
}
