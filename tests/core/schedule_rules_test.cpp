/*
 * Covers the rules that lay out a programme schedule: the description text, the scale and height
 * of a show's block, and the tab for a date. Each rule has its own row type, table and
 * parameterised test, and they share no state. A last test on its own feeds a height that is not a
 * number.
 */
#include "core/schedule_rules.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct DescriptionRow {
    const char* Name;
    QString Description;
    QString Shown;
};

class ShowDescriptionTest : public testing::TestWithParam<DescriptionRow> {};

TEST_P(ShowDescriptionTest, LosesItsTagsAndDoublesItsAmpersands)
{
    EXPECT_EQ(ShowDescriptionText(GetParam().Description), GetParam().Shown);
}

// References are decoded before tags are handled: "&lt;b&gt;" turns into a bold tag and then
// disappears. The tag spellings are exact apart from letter case, so a break with a slash but no
// blank stays in the text. Removal does not start again on its own result, which is why the last
// tag of the nested example survives.
const DescriptionRow DescriptionRows[] = {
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

INSTANTIATE_TEST_SUITE_P(Rows, ShowDescriptionTest, testing::ValuesIn(DescriptionRows), RowName());

struct ScaleRow {
    float Width;
    float Height;
    float Scale;
};

class ShowBlockScaleTest : public testing::TestWithParam<ScaleRow> {};

TEST_P(ShowBlockScaleTest, FollowsTheSmallerSideOfTheWindow)
{
    // The comparison allows for float rounding, since values such as 1.2 have no exact binary
    // form.
    EXPECT_FLOAT_EQ(ShowBlockScale(GetParam().Width, GetParam().Height), GetParam().Scale);
}

// The rows fit the smaller side divided by 400, held between 1.0 and 1.4. For 480 by 800 that is
// 480 / 400 = 1.2, and 800 by 480 gives the same. A side of 360 would give 0.9 and is raised to
// 1.0; 700 would give 1.75 and is cut to 1.4.
const ScaleRow ScaleRows[] = {
    {360, 591, 1.0f}, {480, 800, 1.2f}, {700, 1000, 1.4f}, {800, 480, 1.2f},
    {400, 400, 1.0f}, {560, 900, 1.4f}, {2000, 3000, 1.4f}, {100, 100, 1.0f},
};

INSTANTIATE_TEST_SUITE_P(Rows, ShowBlockScaleTest, testing::ValuesIn(ScaleRows),
                         [](const testing::TestParamInfo<ScaleRow>& Info) {
                             // Test names must be unique within a suite, and the sizes are cut to
                             // whole numbers here, so two rows must not differ only in their
                             // fractions.
                             return RowTestName(std::to_string(int(Info.param.Width)) + " x " +
                                                std::to_string(int(Info.param.Height)));
                         });

struct HeightRow {
    float Top;
    float Height;
    float Block;
};

class ShowBlockHeightTest : public testing::TestWithParam<HeightRow> {};

TEST_P(ShowBlockHeightTest, LengthensOnlyForADescriptionPastItsStandardHeight)
{
    EXPECT_FLOAT_EQ(ShowBlockHeight(GetParam().Top, GetParam().Height), GetParam().Block);
}

// The block is 100 high until top + height + 5 exceeds that. With top 50, a height of 45 gives
// exactly 100 and 45.5 gives 100.5; with top 26 and height 80 the sum is 111.
const HeightRow HeightRows[] = {
    {50, 17, 100},      // one line fits
    {50, 45, 100},      // ends exactly 5 above the bottom
    {50, 45.5f, 100.5f},
    {50, 120, 175},     // 5 below the description
    {26, 80, 111},
};

INSTANTIATE_TEST_SUITE_P(Rows, ShowBlockHeightTest, testing::ValuesIn(HeightRows),
                         [](const testing::TestParamInfo<HeightRow>& Info) {
                             // 45.5 runs as top_50_height_45_5
                             return RowTestName("top " + QString::number(Info.param.Top).toStdString() + " height " +
                                                QString::number(Info.param.Height).toStdString());
                         });

struct TabRow {
    QDate Date;
    int Index;
};

class ScheduleTabIndexTest : public testing::TestWithParam<TabRow> {};

TEST_P(ScheduleTabIndexTest, CountsFromSunday)
{
    EXPECT_EQ(ScheduleTabIndex(GetParam().Date), GetParam().Index);
}

// Qt numbers the days from Monday as 1 to Sunday as 7, so Sunday has to wrap round to 0 while the
// other days keep their number.
const TabRow TabRows[] = {
    {QDate(2024, 1, 7), 0},   // Sunday
    {QDate(2024, 1, 8), 1},   // Monday
    {QDate(2024, 1, 10), 3},  // Wednesday
    {QDate(2024, 1, 13), 6},  // Saturday
    {QDate(2000, 2, 29), 2},  // Tuesday
};

INSTANTIATE_TEST_SUITE_P(Rows, ScheduleTabIndexTest, testing::ValuesIn(TabRows),
                         [](const testing::TestParamInfo<TabRow>& Info) {
                             return RowTestName(Info.param.Date.toString(Qt::ISODate).toStdString());
                         });

}  // namespace

TEST(ScheduleRules, AnUncomparableDescriptionHeightLengthensTheBlock)
{
    // Heights that cannot be compared take the lengthening branch.
    EXPECT_TRUE(std::isnan(ShowBlockHeight(50, std::numeric_limits<float>::quiet_NaN())));
}
