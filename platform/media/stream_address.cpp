#include "platform/media/stream_address.h"

#include <QUrl>

bool IsStreamAddress(const QString& Address)
{
    // Checked on the exact text libmpv will get: a leading blank or a missing
    // scheme would make libmpv take the address for a local file name.
    if (!Address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !Address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return false;
    const QUrl url(Address);
    return url.isValid() && !url.host().isEmpty();
}
