#include "core/text_rules.h"

#include <gtest/gtest.h>

TEST(TextRules, EntryNamesIgnoreOnlyTheCaseOfASCIILetters)
{
    const struct {
        const char* A;
        const char* B;
        bool Same;
    } rows[] = {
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
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.A) + " / " + row.B);
        EXPECT_EQ(SameEntryName(QString::fromUtf8(row.A), QString::fromUtf8(row.B)), row.Same);
        EXPECT_EQ(SameEntryName(QString::fromUtf8(row.B), QString::fromUtf8(row.A)), row.Same);
    }
}

TEST(TextRules, OnlyTrueInAnyASCIICaseIsAFlagThatIsOn)
{
    const struct {
        const char* Text;
        bool On;
    } rows[] = {
        {"true", true},   {"TRUE", true},  {"True", true},  {"tRuE", true},
        {"yes", false},   {"1", false},    {" true", false}, {"true ", false},
        {"", false},      {"false", false}, {"truee", false}, {"tru", false},
        {"tru\xD0\xB5", false},               // Cyrillic e
        {"\xEF\xBD\x94rue", false},           // fullwidth t
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("[") + row.Text + "]");
        EXPECT_EQ(IsFlagOn(QString::fromUtf8(row.Text)), row.On);
    }
}
