#include "core/address_kind.h"

#include <QRegularExpression>
#include <QUrl>

TAddressKind ClassifyAddress(const QString& Address)
{
    if (Address.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0)
        return TAddressKind::AboutBlank;

    const QUrl url(Address, QUrl::TolerantMode);
    if (!url.isValid())
        return TAddressKind::Other;
    // QUrl gives the scheme in lower case. The text itself must begin with it
    // too: the desktop's opener is handed the text as written.
    if (url.scheme() == QLatin1String("mailto") && Address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return TAddressKind::Mail;

    // Checked on the text itself, not on what QUrl made of it: the text is
    // what libcurl is given.
    const bool webScheme = Address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                           Address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    if (webScheme && !url.host().isEmpty())
        return TAddressKind::Web;
    return TAddressKind::Other;
}

namespace {

// A data: address holds a whole file, and a station may send an address of any
// length: past this the log keeps the beginning and says how long it was.
constexpr qsizetype LongestLoggedAddress = 300;
constexpr qsizetype KeptOfALongAddress = 200;

QString WithoutCredentials(const QString& Address)
{
    QUrl url(Address, QUrl::TolerantMode);
    if (!url.isValid() || url.userInfo().isEmpty())
        return Address;
    url.setUserInfo(QString());
    return url.toString();
}

}   // namespace

QString AddressForLog(const QString& Address)
{
    const QString shown = WithoutCredentials(Address);
    if (shown.size() <= LongestLoggedAddress)
        return shown;
    qsizetype kept = KeptOfALongAddress;
    if (shown.at(kept - 1).isHighSurrogate())
        --kept;
    return QStringLiteral("%1... (%2 characters)").arg(shown.left(kept)).arg(Address.size());
}

QString MessageForLog(const QString& Message, const QString& Address)
{
    const QString shown = AddressForLog(Address);
    if (Address.isEmpty() || shown == Address)
        return Message;
    QString message = Message;
    return message.replace(Address, shown);
}

QString WithPasswordsMasked(const QString& Text)
{
    // scheme://user:password@ up to the authority's last "@" (a careless
    // password may hold another): the user stays, so the reader knows which
    // account it was.
    static const QRegularExpression credentials(
        QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.\-]*://[^\s/?#:@]*):[^\s/?#]*@)"));
    if (!Text.contains(u'@'))
        return Text;
    QString masked = Text;
    return masked.replace(credentials, QStringLiteral("\\1:***@"));
}
