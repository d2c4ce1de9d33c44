// The connection watchdog: every two seconds while a started stream has not
// been stopped by the listener, the playback controller restarts a stream that
// stopped by itself, or one whose network went (playback_controller.cpp).
#include "ui/main/Unit1.h"

void TForm1::RestartTimerTimer(QObject*)
{
    Playback.WatchdogTick();
}
