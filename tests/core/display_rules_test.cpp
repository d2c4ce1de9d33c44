#include "core/accelerator_text.h"
#include "core/station_url.h"

#include <gtest/gtest.h>

TEST(DisplayedText, HidesSingleAmpersandsAndShowsDoubledOnes)
{
    const struct {
        const char* Text;
        const char* Shown;
    } rows[] = {
        {"Rock & Roll", "Rock  Roll"},
        {"Rock && Roll", "Rock & Roll"},
        {"&File", "File"},
        {"a&&&b", "a&b"},
        {"a&&&&b", "a&&b"},
        {"trailing&", "trailing"},
        {"no ampersand", "no ampersand"},
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Text);
        EXPECT_EQ(DisplayedText(QString::fromUtf8(row.Text)), QString::fromUtf8(row.Shown));
    }
}

TEST(StationBaseURL, AcceptsOnlyAbsoluteHttpAddressesEndingInASlash)
{
    const struct {
        const char* URL;
        bool Valid;
    } rows[] = {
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
    for (const auto& row : rows) {
        SCOPED_TRACE(row.URL);
        EXPECT_EQ(IsStationBaseURL(QString::fromUtf8(row.URL)), row.Valid);
    }
    EXPECT_TRUE(StationBaseURLError("TOLVANE_STATION_URL", "x").contains("TOLVANE_STATION_URL"));
}
