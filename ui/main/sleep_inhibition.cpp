// While the stream plays the computer does not go to sleep; when it stops (or
// the window closes, see FormClose) it may again. On the UI thread.
#include "ui/main/Unit1.h"

void TForm1::BindSleepInhibitor()
{
    // "Playing" is what the window and the media controls show: the stop image.
    connect(StopButton, &TControl::VisibleChanged, &SleepInhibitor,
            [this] { SleepInhibitor.SetHeld(StopButton->Visible()); });
}
