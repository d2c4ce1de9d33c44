/*
 * Works out the sizes of the menu grid and its tiles from plain numbers, and packs a tile's target
 * and list position into one int. TileTag writes that tag and TileTargetOf reads it back, so both
 * rest on the same range bounds and have to change together. No state is kept.
 */
#include "core/menu_rules.h"

#include <limits>

namespace {

// The tag ranges: pages below PictureTileTag, in-app links from 1000, external links from 2000.
constexpr int InAppLinkBase = 1000;
constexpr int ExternalLinkBase = 2000;

}  // namespace

// A window 420 wide and 800 high gives (420 - 20) / 4 = 100; one 820 wide and 600 high gives (820
// - 20) / 8 = 100.
qreal MenuCellSize(qreal WindowWidth, qreal WindowHeight)
{
    // 600 is a strict bound: a window exactly 600 wide and not taller gets eight columns.
    const bool fourColumns = WindowWidth < 600 || WindowWidth < WindowHeight;
    return (WindowWidth - 20) / (fourColumns ? 4 : 8);
}

qreal TileCaptionFontSize(qreal WindowWidth)
{
    return WindowWidth >= 600 ? 12 : 10;
}

int TileTag(TTileTarget Target, int Position)
{
    switch (Target) {
    case TTileTarget::Page:
        return Position >= 0 && Position < PictureTileTag ? Position : PictureTileTag;
    case TTileTarget::InAppLink:
        return Position >= 0 && Position < ExternalLinkBase - InAppLinkBase ? InAppLinkBase + Position
                                                                           : PictureTileTag;
    case TTileTarget::ExternalLink:
        // The bound is tested before the addition, because a signed int that overflows is
        // undefined behaviour.
        return Position >= 0 && Position <= std::numeric_limits<int>::max() - ExternalLinkBase
                   ? ExternalLinkBase + Position
                   : PictureTileTag;
    case TTileTarget::Nothing:
        break;
    }
    return PictureTileTag;
}

TTileTargetAt TileTargetOf(int Tag)
{
    // The tests run upwards through the ranges, so each relies on the ones before it: 1003 passes
    // the first two and reads as in-app link 3.
    if (Tag < 0 || Tag == PictureTileTag)
        return {TTileTarget::Nothing, 0};
    if (Tag < PictureTileTag)
        return {TTileTarget::Page, Tag};
    if (Tag < ExternalLinkBase)
        return {TTileTarget::InAppLink, Tag - InAppLinkBase};
    return {TTileTarget::ExternalLink, Tag - ExternalLinkBase};
}

QRectF TilePictureBounds(qreal CellSize, TTileTarget Target)
{
    if (Target == TTileTarget::Nothing)
        return QRectF(0.025 * CellSize, 0.025 * CellSize, 0.95 * CellSize, 0.95 * CellSize);
    return QRectF(0.15 * CellSize, 0.15 * CellSize, 0.7 * CellSize, 0.7 * CellSize);
}

qreal TilePictureCornerRadius(qreal CellSize, TTileTarget Target)
{
    return Target == TTileTarget::Nothing ? 0 : 0.2 * CellSize;
}

qreal TileCaptionBarHeight(qreal CellSize)
{
    return 0.15 * CellSize;
}

qreal TileCaptionPadding(qreal CellSize)
{
    return 0.2 * CellSize;
}
