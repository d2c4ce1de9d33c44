#pragma once

// The application as the desktop knows it: its name and icon, its sound
// stream's name and icon, and a main window that fits the screen.

#include <QSize>

class TForm;

// Names the application and gives it its icon, the pictures compiled in (the
// ones the install puts in the icon theme). After the application object exists.
void SetApplicationIdentity();

// In a Wayland session whose compositor draws window decorations itself, has
// Qt leave them to it. Qt's own decorations set up OpenGL before the first
// window is shown (Qt 6.4 asks its OpenGL buffer integration whether it may
// decorate), tens of megabytes for a window that paints without OpenGL. Qt on
// X ignores the setting. Before the application object and any thread exist,
// as it sets an environment variable; a choice the environment makes
// (QT_WAYLAND_DISABLE_WINDOWDECORATION, QT_WAYLAND_DECORATION, a platform
// other than Wayland in QT_QPA_PLATFORM) is left alone.
void LetTheCompositorDecorate();

// Gives the sound stream's audio client the player's icon. Before the media
// player starts; a setting the environment already makes is left alone.
void SetAudioClientIdentity();

// Sizes and places the main window so that it fits the available area of its
// screen, frame included: at Design where that fits, else as large as fits.
// Once the desktop has framed the window (after it is shown), it is fitted
// again with the real frame.
void FitToScreen(TForm& Window, QSize Design);
