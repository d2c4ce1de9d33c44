#include "core/station_url.h"

#include "core/address_kind.h"

#include <QUrl>

bool IsStationBaseURL(const QString& URL)
{
    // Written out in full as well: a blank or another character that would
    // need encoding is a typing mistake in a setting, not something to repair.
    return ClassifyAddress(URL) == TAddressKind::Web && URL.endsWith(u'/') && QUrl(URL, QUrl::StrictMode).isValid();
}

QString StationBaseURLError(const QString& VariableName, const QString& URL)
{
    return QStringLiteral("Configuration error: %1 must be an http or https address ending in \"/\" (it is \"%2\")")
        .arg(VariableName, URL);
}
