#include "core/address_rules.h"

#include "core/address_kind.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace {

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
    const TAddressKind kind = ClassifyAddress(URL);
    return kind == TAddressKind::Web || kind == TAddressKind::AboutBlank;
}

bool HoldsControlCharacter(const QString& Text)
{
    return std::any_of(Text.begin(), Text.end(), [](QChar C) { return C.unicode() < 0x20 || C.unicode() == 0x7F; });
}

bool IsDesktopAddress(const QString& URL)
{
    if (HoldsControlCharacter(URL))
        return false;
    switch (ClassifyAddress(URL)) {
    case TAddressKind::Web:
        return true;
    case TAddressKind::Mail:
        return HasOnlyPlainMailFields(URL);
    case TAddressKind::AboutBlank:
    case TAddressKind::Other:
        break;
    }
    return false;
}
