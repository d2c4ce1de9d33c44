/*
 * Checks two text rules against tables of examples: a comparison of two entry names that ignores
 * the case of ASCII letters only, and a flag test that accepts "true" in any ASCII case and
 * nothing else. Each table row runs as its own parameterised test, its strings converted from
 * UTF-8 to QString before the call.
 */
#include "core/text_rules.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

namespace {

struct EntryNameRow {
    const char* A;
    const char* B;
    bool Same;
};

class EntryNameTest : public testing::TestWithParam<EntryNameRow> {};

TEST_P(EntryNameTest, IgnoresOnlyTheCaseOfASCIILetters)
{
    const EntryNameRow& row = GetParam();
    EXPECT_EQ(SameEntryName(QString::fromUtf8(row.A), QString::fromUtf8(row.B)), row.Same);
    // The swapped call must give the same answer, since the rule has no left or right side.
    EXPECT_EQ(SameEntryName(QString::fromUtf8(row.B), QString::fromUtf8(row.A)), row.Same);
}

// The last two pairs differ only by 0x20, as an upper and a lower case letter do, and sit right
// beside the letter ranges. Folding that bit without a range check would make them equal.
const EntryNameRow EntryNameRowRows[] = {
    {"photo", "photo", true},
    {"Photo", "photo", true},
    {"Html", "HTML", true},
    {"info", "INFO", true},
    {"aDvErT", "ADVERT", true},
    {"Text Size", "text size", true},
    {"", "", true},
    {"photo", "photos", false},
    {"advert", "advert ", false},
    {"Day", "Days", false},
    {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", false}, // été / ÉTÉ: accented letters are exact
    {"stra\xC3\x9F" "e", "STRASSE", false},           // ß does not expand
    {"\xE2\x84\xAA", "k", false},                      // KELVIN SIGN is no ASCII letter
    {"\xC4\xB1", "I", false},                          // dotless i
    {"@", "`", false},                                 // 0x40 / 0x60: not letters
    {"[", "{", false},
};

INSTANTIATE_TEST_SUITE_P(Rows, EntryNameTest, testing::ValuesIn(EntryNameRowRows), [](const testing::TestParamInfo<EntryNameRow>& Info) {
                             char position[8];
                             // googletest needs a unique name for each row. The index, such as
                             // "r07_", keeps names distinct even where two rows' texts reduce to
                             // the same one.
                             std::snprintf(position, sizeof position, "r%02zu_", Info.index);
                             return position + RowTestName(std::string(Info.param.A) + " " + Info.param.B);
                         });

}  // namespace

namespace {

struct FlagRow {
    const char* Text;
    bool On;
};

class FlagTest : public testing::TestWithParam<FlagRow> {};

TEST_P(FlagTest, OnlyTrueInAnyASCIICaseIsOn)
{
    const FlagRow& row = GetParam();
    EXPECT_EQ(IsFlagOn(QString::fromUtf8(row.Text)), row.On);
}

// The near misses show that the text is not trimmed, that it must match over its whole length, and
// that lookalikes beyond ASCII do not count.
const FlagRow FlagRowRows[] = {
    {"true", true},   {"TRUE", true},  {"True", true},  {"tRuE", true},
    {"yes", false},   {"1", false},    {" true", false}, {"true ", false},
    {"", false},      {"false", false}, {"truee", false}, {"tru", false},
    {"tru\xD0\xB5", false},               // Cyrillic e
    {"\xEF\xBD\x94rue", false},           // fullwidth t
};

INSTANTIATE_TEST_SUITE_P(Rows, FlagTest, testing::ValuesIn(FlagRowRows), KeyedRowName<&FlagRow::Text>());

}  // namespace
