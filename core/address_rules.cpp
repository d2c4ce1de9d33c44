#include "core/address_rules.h"

#include "core/address_kind.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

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
    const TAddressKind kind = ClassifyAddress(URL);
    return kind == TAddressKind::Web || kind == TAddressKind::AboutBlank;
}

bool IsDesktopAddress(const QString& URL)
{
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
