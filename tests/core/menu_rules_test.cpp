#include "core/menu_rules.h"

#include <gtest/gtest.h>

TEST(MenuRules, CellSizeHasFourColumnsWhenNarrowOrUpright)
{
    const struct {
        qreal Width;
        qreal Height;
        qreal Cell;
    } rows[] = {
        {360, 591, 85},       // the design size: four columns
        {599, 400, 144.75},   // just below the bound, wide: still four
        {600, 600, 72.5},     // the bound itself, not taller than wide: eight
        {600, 601, 145},      // taller than wide: four, whatever the width
        {900, 600, 110},
        {1000, 1200, 245},
        {20, 10, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.Width << " x " << row.Height);
        EXPECT_DOUBLE_EQ(MenuCellSize(row.Width, row.Height), row.Cell);
    }
    EXPECT_EQ(TileCaptionFontSize(599.5), 10);
    EXPECT_EQ(TileCaptionFontSize(600), 12);
}

TEST(MenuRules, TagsCarryTheTargetAndItsPositionBothWays)
{
    const struct {
        const char* Name;
        TTileTarget Target;
        int Position;
        int Tag;
    } rows[] = {
        {"first page", TTileTarget::Page, 0, 0},
        {"last page the range holds", TTileTarget::Page, 998, 998},
        {"picture", TTileTarget::Nothing, 0, 999},
        {"first in-app link", TTileTarget::InAppLink, 0, 1000},
        {"last in-app link the range holds", TTileTarget::InAppLink, 999, 1999},
        {"first external link", TTileTarget::ExternalLink, 0, 2000},
        {"far external link", TTileTarget::ExternalLink, 5000, 7000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(TileTag(row.Target, row.Position), row.Tag);
        const TTileTargetAt back = TileTargetOf(row.Tag);
        EXPECT_EQ(back.Target, row.Target);
        EXPECT_EQ(back.Position, row.Position);
    }
}

TEST(MenuRules, PositionsPastATagRangeGiveAnInertTileNotAnotherTarget)
{
    // Page 999 would read as a picture, page 1000 as the first in-app link, and
    // in-app link 1000 as an external link handed to the desktop.
    EXPECT_EQ(TileTag(TTileTarget::Page, 999), PictureTileTag);
    EXPECT_EQ(TileTag(TTileTarget::Page, 1000), PictureTileTag);
    EXPECT_EQ(TileTag(TTileTarget::InAppLink, 1000), PictureTileTag);
    EXPECT_EQ(TileTag(TTileTarget::Page, -1), PictureTileTag);
    EXPECT_EQ(TileTargetOf(-5).Target, TTileTarget::Nothing);
}

TEST(MenuRules, PictureGeometryPerKind)
{
    const qreal cell = 100;
    EXPECT_EQ(TilePictureBounds(cell, TTileTarget::Nothing), QRectF(2.5, 2.5, 95, 95));
    EXPECT_EQ(TilePictureCornerRadius(cell, TTileTarget::Nothing), 0);
    for (const TTileTarget target : {TTileTarget::Page, TTileTarget::InAppLink, TTileTarget::ExternalLink}) {
        EXPECT_EQ(TilePictureBounds(cell, target), QRectF(15, 15, 70, 70));
        EXPECT_EQ(TilePictureCornerRadius(cell, target), 20);
    }
    EXPECT_EQ(TileCaptionBarHeight(cell), 15);
    EXPECT_EQ(TileCaptionPadding(cell), 20);
}
