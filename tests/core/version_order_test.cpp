#include "core/version_order.h"

#include <gtest/gtest.h>

TEST(VersionOrder, ANewerBuildSortsAfterFourAsText)
{
    const struct {
        QString Version;
        bool Newer;
    } rows[] = {
        {"5", true}, {"4.1", true}, {"4.0", true}, {"40", true}, {"A", true}, {"a", true},
        {"4", false}, {"3.9", false}, {"10", false}, {" 5", false}, {"", false}, {"04", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Version.toStdString());
        EXPECT_EQ(AnnouncesNewerBuild(row.Version), row.Newer);
    }
}

TEST(VersionOrder, ComparesUTF16CodeUnitsNotCodePoints)
{
    const QString emoji = QString::fromUcs4(U"\U0001F600"); // surrogates D83D DE00
    const QString lastBmp(QChar(0xFFFF));
    EXPECT_TRUE(SortsAfter(lastBmp, emoji));
    EXPECT_FALSE(SortsAfter(emoji, lastBmp));
    EXPECT_FALSE(SortsAfter(QStringLiteral("b"), QStringLiteral("b")));
    EXPECT_TRUE(SortsAfter(QStringLiteral("ba"), QStringLiteral("b")));
    EXPECT_FALSE(SortsAfter(QStringLiteral("B"), QStringLiteral("a")));
}
