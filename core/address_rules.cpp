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

// Whether every header field of Fields (the text after "?") is one of the
// plain ones.
bool AreOnlyPlainFields(const QString& Fields, bool DecodeEachName)
{
    static const QStringList allowed = {QStringLiteral("to"), QStringLiteral("cc"), QStringLiteral("bcc"),
                                        QStringLiteral("subject"), QStringLiteral("body")};
    static const QRegularExpression separators(QStringLiteral("[?&;]"));
    for (const QString& field : Fields.split(separators, Qt::SkipEmptyParts)) {
        QString name = field.section(u'=', 0, 0);
        if (DecodeEachName)
            name = QUrl::fromPercentEncoding(name.toUtf8());
        if (!allowed.contains(name.trimmed().toLower()))
            return false;
    }
    return true;
}

// Mail programs differ in the order they read an address: most split the
// header fields first and decode each one, some decode the whole address
// first. The fields must be plain either way. Decoding first alone is not
// enough: a malformed escape such as "%x&" decodes to one byte and swallows
// the separator, hiding the field behind it.
bool HasOnlyPlainMailFields(const QString& URL)
{
    const qsizetype question = URL.indexOf(u'?');
    if (question >= 0 && !AreOnlyPlainFields(URL.mid(question + 1), true))
        return false;
    const QString decoded = QUrl::fromPercentEncoding(URL.toUtf8());
    const qsizetype decodedQuestion = decoded.indexOf(u'?');
    return decodedQuestion < 0 || AreOnlyPlainFields(decoded.mid(decodedQuestion + 1), false);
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
