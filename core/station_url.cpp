#include "core/station_url.h"

#include <QUrl>

bool IsStationBaseURL(const QString& URL)
{
    if (!URL.endsWith(u'/'))
        return false;
    const QUrl url(URL, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString StationBaseURLError(const QString& VariableName, const QString& URL)
{
    return QStringLiteral("Configuration error: %1 must be an http or https address ending in \"/\" (it is \"%2\")")
        .arg(VariableName, URL);
}
