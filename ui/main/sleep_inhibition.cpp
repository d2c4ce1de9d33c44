// While the stream plays the computer does not go to sleep; when it stops (or
// the window closes, see FormClose) it may again. On the UI thread.
#include "ui/main/Unit1.h"

#include "platform/power/sleep_inhibitor.h"

void TForm1::BindSleepInhibitor()
{
    TSleepInhibitor* inhibitor = Options.SleepInhibitor;
    if (!inhibitor)
        return;
    // "Playing" as the window and the media controls show it (the stop image).
    connect(&Playback, &TPlaybackController::SoundingChanged, inhibitor,
            [inhibitor](bool Sounding) { inhibitor->SetHeld(Sounding); });
}
