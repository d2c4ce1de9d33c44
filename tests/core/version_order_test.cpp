/*
 * Checks the order behind the update notice: a version is newer when it sorts after "4" as plain
 * text, and SortsAfter compares UTF-16 code units, strictly and with regard to case.
 */
#include "core/version_order.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

namespace {

struct VersionRow {
    QString Version;
    bool Newer;
};

class VersionOrderTest : public testing::TestWithParam<VersionRow> {};

TEST_P(VersionOrderTest, ANewerBuildSortsAfterFourAsText)
{
    EXPECT_EQ(AnnouncesNewerBuild(GetParam().Version), GetParam().Newer);
}

// "10" is not newer because "1" sorts before "4", while "4.0" is, being "4" with more text behind
// it. A leading space sorts before the digits, so " 5" fails.
const VersionRow VersionRows[] = {
    {"5", true}, {"4.1", true}, {"4.0", true}, {"40", true}, {"A", true}, {"a", true},
    {"4", false}, {"3.9", false}, {"10", false}, {" 5", false}, {"", false}, {"04", false},
};

INSTANTIATE_TEST_SUITE_P(Rows, VersionOrderTest, testing::ValuesIn(VersionRows), KeyedRowName<&VersionRow::Version>());

}  // namespace

TEST(VersionOrder, ComparesUTF16CodeUnitsNotCodePoints)
{
    const QString emoji = QString::fromUcs4(U"\U0001F600"); // surrogates D83D DE00
    const QString lastBmp(QChar(0xFFFF));
    // The first unit decides: D83D is below FFFF, although the code point 1F600 is above it.
    EXPECT_TRUE(SortsAfter(lastBmp, emoji));
    EXPECT_FALSE(SortsAfter(emoji, lastBmp));
    EXPECT_FALSE(SortsAfter(QStringLiteral("b"), QStringLiteral("b")));
    EXPECT_TRUE(SortsAfter(QStringLiteral("ba"), QStringLiteral("b")));
    EXPECT_FALSE(SortsAfter(QStringLiteral("B"), QStringLiteral("a")));
}
