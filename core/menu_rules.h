#pragma once

#include <QRectF>

// The rules of the menu grid and its tiles, stated on plain numbers so that the
// window code only applies them.

// The side of a (square) menu cell for a window of the given outer size: four
// columns while the window is narrower than 600 or taller than wide, else
// eight; the 20 left over is the grid's breathing room. Real division.
qreal MenuCellSize(qreal WindowWidth, qreal WindowHeight);

// The caption's font size: 12 on a window at least 600 wide, 10 below.
qreal TileCaptionFontSize(qreal WindowWidth);

// What a tap on a tile leads to.
enum class TTileTarget {
    Page,          // a page of the window: an entry of MenuPages
    Nothing,       // a plain picture (adverts)
    InAppLink,     // a web page shown in the window: an entry of MenuLinks
    ExternalLink,  // an address handed to the desktop: an entry of MenuLinks
};

// A tile's Tag carries its target: 0 to 998 a page (the MenuPages position),
// 999 nothing, 1000 to 1999 an in-app link (1000 + the MenuLinks position),
// 2000 and above an external link (2000 + the MenuLinks position).
constexpr int PictureTileTag = 999;

// The tag of a tile whose target was appended at Position of its list. A
// position that the tag's range cannot hold (a page at 999 or later, an in-app
// link at 1000 or later) gives the inert picture tag rather than a tag that
// would read as another kind of target.
int TileTag(TTileTarget Target, int Position);

struct TTileTargetAt {
    TTileTarget Target;
    int Position;  // in MenuPages or MenuLinks; 0 for Nothing
};

// Reads a tile's tag back. A negative tag leads nowhere.
TTileTargetAt TileTargetOf(int Tag);

// Where a tile's picture lies inside its cell: a picture tile fills 95 % of the
// cell; every other tile's picture fills 70 % with rounded corners, leaving
// room around it for the caption.
QRectF TilePictureBounds(qreal CellSize, TTileTarget Target);
qreal TilePictureCornerRadius(qreal CellSize, TTileTarget Target);

// The caption bar's height and the caption's inner padding on either side.
qreal TileCaptionBarHeight(qreal CellSize);
qreal TileCaptionPadding(qreal CellSize);
