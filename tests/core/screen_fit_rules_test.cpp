/*
 * Checks the geometry that keeps windows on the screen, using plain rectangles and no real window.
 * The first test fits the main window's client area, frame included, into the available area; the
 * second places a notice over its owner. Both walk a local table and name the row in the trace, so
 * one failing row does not hide the others.
 */
#include "core/screen_fit_rules.h"

#include <gtest/gtest.h>

namespace {

const QSize Design(360, 591);

}   // namespace

TEST(ScreenFitRules, MainWindowFitsTheAvailableAreaFrameIncluded)
{
    const QMargins noFrame;
    // The order is left, top, right, bottom, so this frame takes 2 from the width and 31 from the
    // height.
    const QMargins titleBar(1, 30, 1, 1);
    const struct {
        const char* Name;
        QMargins Frame;
        QRect Available;
        QRect Client;
    } rows[] = {
        {"room to spare: the design size at the top left", noFrame, {0, 0, 800, 600}, {0, 0, 360, 591}},
        {"the title bar is on the screen", titleBar, {0, 0, 800, 700}, {1, 30, 360, 591}},
        {"an 800 by 600 screen at scale 2 is 400 by 300", noFrame, {0, 0, 400, 300}, {0, 0, 360, 300}},
        {"the frame takes its share of a short screen", titleBar, {0, 0, 400, 300}, {1, 30, 360, 269}},
        {"narrower than the design", titleBar, {0, 0, 320, 480}, {1, 30, 318, 449}},
        {"a panel above the free area", titleBar, {0, 32, 1920, 1048}, {1, 62, 360, 591}},
        {"a screen to the right of another", noFrame, {1920, 0, 800, 600}, {1920, 0, 360, 591}},
        {"exactly the design with its frame", titleBar, {0, 0, 362, 622}, {1, 30, 360, 591}},
        {"one unit short of it", titleBar, {0, 0, 362, 621}, {1, 30, 360, 590}},
        {"no room at all still gives a window", titleBar, {0, 0, 1, 1}, {1, 30, 1, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // The client area starts at the free area's corner plus the left and top margins, and
        // shrinks only when the design does not fit. On 400 by 300 the height is 300 - 31 = 269
        // while the width stays 360. Neither side drops below 1.
        EXPECT_EQ(MainWindowClientArea(Design, row.Frame, row.Available), row.Client);
    }
}

TEST(ScreenFitRules, NoticeIsCentredOnItsOwnerAndStaysOnTheScreen)
{
    const struct {
        const char* Name;
        QSize Wanted;
        QRect Owner;
        QRect Available;
        QRect Notice;
    } rows[] = {
        {"the design: 310 by 391 on a 360 by 591 window", {310, 391}, {0, 0, 360, 591}, {0, 0, 800, 600},
         {25, 100, 310, 391}},
        {"a window fitted to a screen at scale 2", {310, 100}, {0, 0, 360, 300}, {0, 0, 400, 300}, {25, 100, 310, 100}},
        {"larger than the free area: cut to it", {850, 700}, {0, 0, 900, 900}, {0, 0, 800, 600}, {0, 0, 800, 600}},
        {"centring would put it above the screen", {310, 500}, {0, -200, 360, 700}, {0, 0, 800, 600},
         {25, 0, 310, 500}},
        {"centring would put it past the right edge", {310, 391}, {600, 0, 360, 591}, {0, 0, 800, 600},
         {490, 100, 310, 391}},
        {"a window too small for the notice gives it no size", {-20, -100}, {0, 0, 30, 100}, {0, 0, 800, 600},
         {15, 50, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // The size is settled before the position: it is cut to the free area, and negative sides
        // become 0. Centring then gives (360 - 310) / 2 = 25 across. If the result sticks out it
        // is moved, not cut: 600 + 25 would end at 935, so the left edge goes to 800 - 310 = 490.
        EXPECT_EQ(NoticeArea(row.Wanted, row.Owner, row.Available), row.Notice);
    }
}
