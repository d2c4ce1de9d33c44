#include "core/address_rules.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

bool IsWebAddress(const QUrl& URL)
{
    const QString scheme = URL.scheme();
    return URL.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !URL.host().isEmpty();
}

// Mail programs read the header fields after decoding, so they are checked decoded.
bool HasOnlyPlainMailFields(const QString& URL)
{
    const QString decoded = QUrl::fromPercentEncoding(URL.toUtf8());
    const qsizetype question = decoded.indexOf(u'?');
    if (question < 0)
        return true;
    static const QStringList allowed = {QStringLiteral("to"), QStringLiteral("cc"), QStringLiteral("bcc"),
                                        QStringLiteral("subject"), QStringLiteral("body")};
    static const QRegularExpression separators(QStringLiteral("[?&;]"));
    const QStringList fields = decoded.mid(question + 1).split(separators, Qt::SkipEmptyParts);
    for (const QString& field : fields) {
        const QString name = field.section(u'=', 0, 0).trimmed().toLower();
        if (!allowed.contains(name))
            return false;
    }
    return true;
}

}  // namespace

bool IsWebPageAddress(const QString& URL)
{
    if (URL.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0)
        return true;
    return IsWebAddress(QUrl(URL, QUrl::TolerantMode));
}

bool IsDesktopAddress(const QString& URL)
{
    const QUrl url(URL, QUrl::TolerantMode);
    if (IsWebAddress(url))
        return true;
    return url.isValid() && url.scheme() == QLatin1String("mailto") && HasOnlyPlainMailFields(URL);
}
