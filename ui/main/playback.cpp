// Starting and stopping the station's stream, as the listener asks for it with
// the play and stop images. The playback controller decides; its back end
// opens the stream on a start-up thread (window_back_end.cpp), and what the
// window shows follows the controller's signals (playback_display.cpp).
#include "ui/main/Unit1.h"
#include "ui/main/window_back_end.h"

void TForm1::PlayButtonClick(QObject*)
{
    Playback.Play();
}

void TForm1::StopButtonClick(QObject*)
{
    Playback.Stop();
}

void TForm1::CancelStreamStart()
{
    FPlaybackBackEnd->EndStarts();
}
