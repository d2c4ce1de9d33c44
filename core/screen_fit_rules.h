#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// Where windows go on a screen too small for the design (a small screen, or a
// high scale factor). All in the same logical units as the screen's area.

// The client area of the main window: the design size where the window, frame
// included, fits the available area; otherwise as wide and as high as fits.
// The frame's top left corner is put at the area's top left corner, so the
// title bar is on the screen and can be grabbed.
QRect MainWindowClientArea(QSize Design, QMargins Frame, QRect Available);

// A notice window of the wanted size (a negative side counts as 0), but never
// larger than the available area, centred on Owner and moved inside the area
// where centring would put part of it off the screen.
QRect NoticeArea(QSize Wanted, QRect Owner, QRect Available);
