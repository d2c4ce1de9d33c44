#include "core/version_order.h"

#include <algorithm>

bool SortsAfter(const QString& A, const QString& B)
{
    // Code units, not code points or the locale: the published build text is
    // compared exactly as the station wrote it.
    return std::lexicographical_compare(B.utf16(), B.utf16() + B.size(), A.utf16(), A.utf16() + A.size());
}

QString PlayerVersionLine()
{
    return QStringLiteral("Version %1 (Build %2)").arg(QLatin1String(PlayerVersion::Version), PlayerBuildNumber);
}

bool AnnouncesNewerBuild(const QString& Version)
{
    return SortsAfter(Version, PlayerBuildNumber);
}
