// The design's event bindings, made in one place. Each handler runs through the
// error guard of its binding (the controls and timers call them that way).
#include "ui/main/Unit1.h"

void TForm1::BindEvents()
{
    // Start-up and shutdown
    OnClose = [this](QObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    StartupTimer->OnTimer = [this](QObject* Sender) { StartupTimerTimer(Sender); };

    // Playback and the watchdog

    // Menu, navigation, keys and resizing

    // Contacts and social actions

    // Now playing, images, background and notifications
}
