/*
 * Checks the window's size arithmetic with worked numbers: the header height, the page area left
 * below it, and the side of the square image. Invalid floating-point input is covered too, since a
 * comparison with NaN is false and could let NaN through.
 */
#include "core/window_size_rules.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct HeightRow {
    int ClientHeight;
    qreal Header;
    qreal PageArea;
};

class WindowSizeRulesTest : public testing::TestWithParam<HeightRow> {};

TEST_P(WindowSizeRulesTest, HeaderIsAFifthAndThePageAreaHasALowerBound)
{
    const HeightRow& row = GetParam();
    // The now-playing bar (48) and the status line (23) at their design heights.
    const qreal header = HeaderHeight(row.ClientHeight);
    EXPECT_EQ(header, row.Header);
    EXPECT_EQ(PageAreaHeight(row.ClientHeight, header, 48, 23, 200), row.PageArea);
}

// For 591 the header is 591 / 5 = 118.2, cut to 118, and the page area is 591 - 118 - 48 - 23 =
// 402. For 594 the fifth is 118.8 and still gives 118.
const HeightRow HeightRows[] = {
    {591, 118, 402},
    {480, 96, 313},
    {350, 70, 209},
    {300, 60, 200},  // 169 would be left: the bound applies
    {594, 118, 405}, // the remainder of the fifth is dropped
};

INSTANTIATE_TEST_SUITE_P(Rows, WindowSizeRulesTest, testing::ValuesIn(HeightRows), [](const testing::TestParamInfo<HeightRow>& Info) {
                             return "client_height_" + std::to_string(Info.param.ClientHeight);
                         });

}  // namespace

TEST(WindowSizeRules, AnUncomparableHeightGivesThePageAreaItsLowerBound)
{
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    // The lower bound has to win here; a NaN result would fail this comparison.
    EXPECT_EQ(PageAreaHeight(nan, 60, 48, 23, 200), 200);
}

TEST(WindowSizeRules, OnNowImageIsASquareInsideTheShorterSide)
{
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    // The shorter side less 20: 191 - 20 = 171.
    EXPECT_EQ(OnNowImageSide(360, 191), 171);
    EXPECT_EQ(OnNowImageSide(300, 500), 280);
    EXPECT_EQ(OnNowImageSide(250, 250), 230);
    EXPECT_EQ(OnNowImageSide(nan, 191), 171);  // not comparable: the height decides
}
