#include "core/schedule_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(ScheduleRules, DescriptionLosesItsTagsAndDoublesItsAmpersands)
{
    const struct {
        const char* Name;
        QString Description;
        QString Shown;
    } rows[] = {
        {"plain", "Songs from the quayside.", "Songs from the quayside."},
        {"bold, italic, underline in any case", "<b>New</b> <B>music</B>, <I>old</i> <U>hits</u>",
         "New music, old hits"},
        {"break becomes a blank", "one<BR>two<br>three<Br>four", "one two three four"},
        {"break with a blank before the slash becomes a dash", "one<BR />two<br />three", "one - two - three"},
        {"other spellings and tags stay", "a<br/>b<BR >c<p>d</p><em>e</em><b >f",
         "a<br/>b<BR >c<p>d</p><em>e</em><b >f"},
        {"markup escaped twice is decoded first", "&lt;b&gt;Election&lt;/b&gt;&lt;BR /&gt;live",
         "Election - live"},
        {"ampersands of the text and of references are doubled", "Fish & Chips &amp; Peas &#38; Salt",
         "Fish && Chips && Peas && Salt"},
        {"replacement characters are dropped", QString::fromUtf8("caf\xEF\xBF\xBD, &#65533;done"), "caf, done"},
        {"one pass per row: a tag made by removing another stays", "<<b>b>x", "<b>x"},
        {"decoded characters stay", "caf&#233; &quot;live&quot;", QString::fromUtf8("caf\xC3\xA9 \"live\"")},
        {"empty", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(ShowDescriptionText(row.Description), row.Shown);
    }
}

TEST(ScheduleRules, BlockScaleFollowsTheSmallerSideOfTheWindow)
{
    const struct {
        float Width;
        float Height;
        float Scale;
    } rows[] = {
        {360, 591, 1.0f}, {480, 800, 1.2f}, {700, 1000, 1.4f}, {800, 480, 1.2f},
        {400, 400, 1.0f}, {560, 900, 1.4f}, {2000, 3000, 1.4f}, {100, 100, 1.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.Width << " x " << row.Height);
        EXPECT_FLOAT_EQ(ShowBlockScale(row.Width, row.Height), row.Scale);
    }
}

TEST(ScheduleRules, BlockLengthensOnlyForADescriptionPastItsStandardHeight)
{
    const struct {
        float Top;
        float Height;
        float Block;
    } rows[] = {
        {50, 17, 100},      // one line fits
        {50, 45, 100},      // ends exactly 5 above the bottom
        {50, 45.5f, 100.5f},
        {50, 120, 175},     // 5 below the description
        {26, 80, 111},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.Top << " + " << row.Height);
        EXPECT_FLOAT_EQ(ShowBlockHeight(row.Top, row.Height), row.Block);
    }
    // Heights that cannot be compared take the lengthening branch.
    EXPECT_TRUE(std::isnan(ShowBlockHeight(50, std::numeric_limits<float>::quiet_NaN())));
}

TEST(ScheduleRules, TodaysTabCountsFromSunday)
{
    const struct {
        QDate Date;
        int Index;
    } rows[] = {
        {QDate(2024, 1, 7), 0},   // Sunday
        {QDate(2024, 1, 8), 1},   // Monday
        {QDate(2024, 1, 10), 3},  // Wednesday
        {QDate(2024, 1, 13), 6},  // Saturday
        {QDate(2000, 2, 29), 2},  // Tuesday
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(ScheduleTabIndex(row.Date), row.Index);
    }
}
