#include "core/address_kind.h"

#include <QUrl>

TAddressKind ClassifyAddress(const QString& Address)
{
    if (Address.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0)
        return TAddressKind::AboutBlank;

    const QUrl url(Address, QUrl::TolerantMode);
    if (!url.isValid())
        return TAddressKind::Other;
    // QUrl gives the scheme in lower case.
    if (url.scheme() == QLatin1String("mailto"))
        return TAddressKind::Mail;

    // Checked on the text itself, not on what QUrl made of it: the text is
    // what libcurl and libmpv are given.
    const bool webScheme = Address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                           Address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    if (webScheme && !url.host().isEmpty())
        return TAddressKind::Web;
    return TAddressKind::Other;
}

QString AddressForLog(const QString& Address)
{
    QUrl url(Address, QUrl::TolerantMode);
    if (!url.isValid() || url.userInfo().isEmpty())
        return Address;
    url.setUserInfo(QString());
    return url.toString();
}

QString MessageForLog(const QString& Message, const QString& Address)
{
    const QString shown = AddressForLog(Address);
    if (Address.isEmpty() || shown == Address)
        return Message;
    QString message = Message;
    return message.replace(Address, shown);
}
