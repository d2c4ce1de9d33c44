/*
 * Pins down two readers that turn text into a number, one decimal and one hexadecimal, with a
 * table and a parameterised test for each. Both give no value for text that is empty, too large,
 * or carries blanks or a prefix. The results are compared as optionals, so a zero that was read
 * stays distinct from no value.
 */
#include "core/number_text.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

namespace {

struct WholeNumberRow {
    const char* Text;
    std::optional<qint32> Value;
};

class DecimalWholeNumberTest : public testing::TestWithParam<WholeNumberRow> {};

TEST_P(DecimalWholeNumberTest, ReadsOnlyPlainDecimalDigits)
{
    EXPECT_EQ(DecimalWholeNumber(QString::fromUtf8(GetParam().Text)), GetParam().Value);
}

// A sign and leading zeros are accepted. The limits are those of 32 bits: 2147483647 is read and
// one more gives nothing. The lowest value is written as a subtraction because 2147483648 does not
// fit an int before the minus applies.
const WholeNumberRow WholeNumberRows[] = {
    {"16", 16}, {"0", 0}, {"+7", 7}, {"-3", -3}, {"007", 7},
    {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
    {"2147483648", std::nullopt}, {"99999999999999999999", std::nullopt},
    {"", std::nullopt}, {"-", std::nullopt}, {" 16", std::nullopt}, {"16 ", std::nullopt},
    {"1.5", std::nullopt}, {"$10", std::nullopt}, {"0x10", std::nullopt}, {"12pt", std::nullopt},
    {"\xD9\xA1\xD9\xA6", std::nullopt},  // Arabic-Indic digits
};

INSTANTIATE_TEST_SUITE_P(Rows, DecimalWholeNumberTest, testing::ValuesIn(WholeNumberRows),
                         KeyedRowName<&WholeNumberRow::Text>());

struct ColourRow {
    const char* Text;
    std::optional<quint32> Value;
};

class HexadecimalColourTest : public testing::TestWithParam<ColourRow> {};

TEST_P(HexadecimalColourTest, ReadsOnlyPlainHexadecimalDigits)
{
    EXPECT_EQ(HexadecimalColour(QString::fromUtf8(GetParam().Text)), GetParam().Value);
}

// The range is judged by value, not by digit count: 00FF002A46 has ten digits and fits, while
// 1FFFFFFFF needs 33 bits and gives nothing.
const ColourRow ColourRows[] = {
    {"FF0000FF", 0xFF0000FFu}, {"0000FF", 0x000000FFu}, {"ff002a46", 0xFF002A46u},
    {"0", 0u}, {"00FF002A46", 0xFF002A46u}, {"FFFFFFFF", 0xFFFFFFFFu},
    {"1FFFFFFFF", std::nullopt}, {"", std::nullopt}, {"GG0000", std::nullopt},
    {"$FF0000FF", std::nullopt}, {"0xFF", std::nullopt}, {" FF", std::nullopt}, {"FF ", std::nullopt},
    {"-1", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Rows, HexadecimalColourTest, testing::ValuesIn(ColourRows), KeyedRowName<&ColourRow::Text>());

}  // namespace
