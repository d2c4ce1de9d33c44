/*
 * Checks two text rules through tables of inputs and expected results: how a caption's ampersands
 * appear on a control, and which addresses are accepted as a station's base. Each table feeds one
 * parameterised test that calls the function under test once per row, and the cases are named
 * after the input text. A last test checks that the error message carries the name of the setting.
 */
#include "core/accelerator_text.h"
#include "core/station_url.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

namespace {

struct DisplayedTextRow {
    const char* Text;
    const char* Shown;
};

class DisplayedTextTest : public testing::TestWithParam<DisplayedTextRow> {};

TEST_P(DisplayedTextTest, HidesSingleAmpersandsAndShowsDoubledOnes)
{
    EXPECT_EQ(DisplayedText(QString::fromUtf8(GetParam().Text)), QString::fromUtf8(GetParam().Shown));
}

// Pairs are taken from the left: in "a&&&b" the first two give one "&" and the third is hidden,
// leaving "a&b". Hiding a lone "&" keeps the spaces around it, hence the two in "Rock  Roll".
const DisplayedTextRow DisplayedTextRows[] = {
    {"Rock & Roll", "Rock  Roll"},
    {"Rock && Roll", "Rock & Roll"},
    {"&File", "File"},
    {"a&&&b", "a&b"},
    {"a&&&&b", "a&&b"},
    {"trailing&", "trailing"},
    {"no ampersand", "no ampersand"},
    {"", ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, DisplayedTextTest, testing::ValuesIn(DisplayedTextRows),
                         KeyedRowName<&DisplayedTextRow::Text>());

struct StationURLRow {
    const char* URL;
    bool Valid;
};

class StationBaseURLTest : public testing::TestWithParam<StationURLRow> {};

TEST_P(StationBaseURLTest, AcceptsOnlyAbsoluteHttpAddressesEndingInASlash)
{
    EXPECT_EQ(IsStationBaseURL(QString::fromUtf8(GetParam().URL)), GetParam().Valid);
}

const StationURLRow StationURLRows[] = {
    {"https://radio.example.org/", true},
    {"http://127.0.0.1:47811/", true},
    {"HTTPS://radio.example.org/station/", true},
    {"https://radio.example.org", false},
    {"https://radio.example.org/station", false},
    {"ftp://radio.example.org/", false},
    {"file:///etc/", false},
    {"radio.example.org/", false},
    {"/livedata/", false},
    {"http:///", false},
    {"", false},
};

INSTANTIATE_TEST_SUITE_P(Rows, StationBaseURLTest, testing::ValuesIn(StationURLRows), KeyedRowName<&StationURLRow::URL>());

}  // namespace

TEST(StationBaseURL, ErrorNamesTheSetting)
{
    EXPECT_TRUE(StationBaseURLError("TOLVANE_STATION_URL", "x").contains("TOLVANE_STATION_URL"));
}
