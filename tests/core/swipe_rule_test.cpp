/*
 * Checks how a stroke, given by its two end points, duration and a sensitivity, is classed as a
 * swipe in one of four directions or as none. One table drives one parameterised test, with pairs
 * of rows on either side of each limit.
 */
#include "core/swipe_rule.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

namespace {

struct SwipeRow {
    const char* Name;
    QPointF End;  // from 100, 100
    qint64 Ms;
    int Sensitivity;
    TSwipeDirection Direction;
};

class SwipeRuleTest : public testing::TestWithParam<SwipeRow> {};

TEST_P(SwipeRuleTest, StrokesThatAreSwipesAndStrokesThatAreNot)
{
    const SwipeRow& row = GetParam();
    EXPECT_EQ(ClassifySwipe({100, 100}, row.End, row.Ms, row.Sensitivity), row.Direction);
}

// At sensitivity 80 a stroke of 60 units passes and 59 does not, and those 60 units may take 400
// ms but not 401. A sideways drift of 50 on 100 is allowed and 51 is not. Higher sensitivity
// accepts shorter strokes. A duration of 0 must still give a direction, and y grows downwards.
const SwipeRow SwipeRowRows[] = {
    {"quick right", {220, 110}, 100, 80, TSwipeDirection::Right},
    {"quick left", {0, 90}, 100, 80, TSwipeDirection::Left},
    {"down", {100, 200}, 100, 80, TSwipeDirection::Down},
    {"up", {120, 0}, 100, 80, TSwipeDirection::Up},
    {"exactly the distance at the speed", {160, 100}, 400, 80, TSwipeDirection::Right},
    {"a hair too short", {159, 100}, 10, 80, TSwipeDirection::None},
    {"too slow", {160, 100}, 401, 80, TSwipeDirection::None},
    {"too slanted", {200, 151}, 100, 80, TSwipeDirection::None},
    {"slant of one half is still a swipe", {200, 150}, 100, 80, TSwipeDirection::Right},
    {"a click's drift", {108, 102}, 50, 80, TSwipeDirection::None},
    {"clock did not advance", {200, 100}, 0, 80, TSwipeDirection::Right},
    {"55 units at the highest sensitivity", {155, 100}, 100, 100, TSwipeDirection::Right},
    {"55 units at the default", {155, 100}, 100, 80, TSwipeDirection::None},
    {"80 units at sensitivity 0", {180, 100}, 100, 0, TSwipeDirection::None},
    {"100 units at sensitivity 0", {200, 100}, 100, 0, TSwipeDirection::Right},
};

INSTANTIATE_TEST_SUITE_P(Rows, SwipeRuleTest, testing::ValuesIn(SwipeRowRows), RowName());

}  // namespace
