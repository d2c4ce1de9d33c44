#pragma once

// The application as the desktop knows it: its name and icon, its sound
// stream's name and icon, and a main window that fits the screen.

#include <QSize>

class TForm;

// Names the application and gives it its icon: from the icon theme when the
// player is installed, else the picture compiled in. After the application
// object exists.
void SetApplicationIdentity();

// Gives the sound stream's audio client the player's icon. Before the media
// player starts; a setting the environment already makes is left alone.
void SetAudioClientIdentity();

// Sizes and places the main window so that it fits the available area of its
// screen, frame included: at Design where that fits, else as large as fits.
// Once the desktop has framed the window (after it is shown), it is fitted
// again with the real frame.
void FitToScreen(TForm& Window, QSize Design);
