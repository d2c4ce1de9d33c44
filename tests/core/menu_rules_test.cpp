/*
 * Checks the menu's layout arithmetic and the integer tags that tell what a tile opens. Cell size,
 * caption size and picture geometry are computed from plain numbers, so no window is needed. Tags
 * are tested in both directions, from target and position to tag and back, and then at positions
 * that would spill into the next target's range.
 */
#include "core/menu_rules.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

namespace {

struct CellRow {
    qreal Width;
    qreal Height;
    qreal Cell;
};

class MenuCellSizeTest : public testing::TestWithParam<CellRow> {};

TEST_P(MenuCellSizeTest, HasFourColumnsWhenNarrowOrUpright)
{
    EXPECT_DOUBLE_EQ(MenuCellSize(GetParam().Width, GetParam().Height), GetParam().Cell);
}

// The cell is the width less 20, divided by the columns: (360 - 20) / 4 = 85 and (900 - 20) / 8 =
// 110. Eight columns need a width of at least 600 and a height no greater than the width. A width
// of 20 leaves nothing to divide.
const CellRow CellRows[] = {
    {360, 591, 85},       // the design size: four columns
    {599, 400, 144.75},   // just below the bound, wide: still four
    {600, 600, 72.5},     // the bound itself, not taller than wide: eight
    {600, 601, 145},      // taller than wide: four, whatever the width
    {900, 600, 110},
    {1000, 1200, 245},
    {20, 10, 0},
};

INSTANTIATE_TEST_SUITE_P(Rows, MenuCellSizeTest, testing::ValuesIn(CellRows),
                         [](const testing::TestParamInfo<CellRow>& Info) {
                             // The rows have no name field, so the size names the case. GoogleTest
                             // requires unique names, so two rows must not share a size.
                             return RowTestName(std::to_string(int(Info.param.Width)) + " x " +
                                                std::to_string(int(Info.param.Height)));
                         });

struct TagRow {
    const char* Name;
    TTileTarget Target;
    int Position;
    int Tag;
};

class TileTagTest : public testing::TestWithParam<TagRow> {};

TEST_P(TileTagTest, CarriesTheTargetAndItsPositionBothWays)
{
    const TagRow& row = GetParam();
    EXPECT_EQ(TileTag(row.Target, row.Position), row.Tag);
    const TTileTargetAt back = TileTargetOf(row.Tag);
    EXPECT_EQ(back.Target, row.Target);
    EXPECT_EQ(back.Position, row.Position);
}

// Pages use their position as the tag, in-app links add 1000 and external links add 2000, so
// position 5000 gives 7000. Pages stop at 998 because 999 is the picture's tag.
const TagRow TagRows[] = {
    {"first page", TTileTarget::Page, 0, 0},
    {"last page the range holds", TTileTarget::Page, 998, 998},
    {"picture", TTileTarget::Nothing, 0, 999},
    {"first in-app link", TTileTarget::InAppLink, 0, 1000},
    {"last in-app link the range holds", TTileTarget::InAppLink, 999, 1999},
    {"first external link", TTileTarget::ExternalLink, 0, 2000},
    {"far external link", TTileTarget::ExternalLink, 5000, 7000},
};

INSTANTIATE_TEST_SUITE_P(Rows, TileTagTest, testing::ValuesIn(TagRows), RowName());

}  // namespace

TEST(MenuRules, CaptionFontSizeChangesAtSixHundred)
{
    EXPECT_EQ(TileCaptionFontSize(599.5), 10);
    EXPECT_EQ(TileCaptionFontSize(600), 12);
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
