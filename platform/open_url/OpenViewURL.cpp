#include "platform/open_url/OpenViewURL.h"

#include "core/address_rules.h"

#include <QDesktopServices>
#include <QUrl>

bool OpenURL(const QString& URL)
{
    if (IsDesktopAddress(URL))
        QDesktopServices::openUrl(QUrl(URL, QUrl::TolerantMode));
    return true;
}
