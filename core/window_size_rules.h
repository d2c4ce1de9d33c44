#pragma once

#include <QtGlobal>

// The sizes the main window's alignment cannot give by itself, as functions of
// the window's current sizes.

// The logo header takes a fifth of the client height, in whole units (591 gives 118).
qreal HeaderHeight(int ClientHeight);

// The page area gets what the header, the now-playing bar and the status line
// leave of the client height, but never less than Minimum (nor when the
// difference is not a number). Past the bound the column is taller than the
// window, and the scroll box that holds it scrolls.
qreal PageAreaHeight(qreal ClientHeight, qreal HeaderHeight, qreal BarHeight, qreal StatusHeight,
                     qreal Minimum);

// The side of the square On Now image: 20 less than the shorter side of its
// page (the height when the two cannot be compared).
qreal OnNowImageSide(qreal PageWidth, qreal PageHeight);
