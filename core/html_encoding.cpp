#include "core/html_encoding.h"

#include <QStringView>
#include <optional>

namespace {

struct TNamedReference {
    QStringView Name; // what follows the "&", up to and including the ";"
    QChar Character;
};

constexpr char32_t LastCodePoint = 0x10FFFF;

bool IsCharacterCode(char32_t Code)
{
    const bool surrogate = Code >= 0xD800 && Code <= 0xDFFF;
    return Code != 0 && !surrogate && Code <= LastCodePoint;
}

// "&#" digits ";" starting at Text[At] == '&': the code and the length of the
// whole reference, or nothing when the text there is not such a reference.
std::optional<std::pair<char32_t, qsizetype>> DecimalReferenceAt(QStringView Text, qsizetype At)
{
    qsizetype pos = At + 2; // past "&#"
    const qsizetype firstDigit = pos;
    char32_t code = 0;
    while (pos < Text.size() && Text[pos] >= u'0' && Text[pos] <= u'9') {
        // Saturate just above the last code point so that long digit runs
        // cannot overflow; leading zeros still count for nothing.
        if (code <= LastCodePoint)
            code = code * 10 + char32_t(Text[pos].unicode() - u'0');
        ++pos;
    }
    if (pos == firstDigit || pos >= Text.size() || Text[pos] != u';')
        return std::nullopt;
    return std::pair{code, pos + 1 - At};
}

} // namespace

QString THTMLEncoding::Decode(const QString& Text)
{
    if (!Text.contains(u'&'))
        return Text;

    static constexpr TNamedReference namedReferences[] = {
        {u"amp;", u'&'},
        {u"lt;", u'<'},
        {u"gt;", u'>'},
        {u"quot;", u'"'},
    };

    const QStringView text(Text);
    QString decoded;
    decoded.reserve(Text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != u'&') {
            decoded.append(text[i]);
            ++i;
            continue;
        }
        const QStringView rest = text.mid(i + 1);
        bool replaced = false;
        for (const auto& reference : namedReferences) {
            if (rest.startsWith(reference.Name)) {
                decoded.append(reference.Character);
                i += 1 + reference.Name.size();
                replaced = true;
                break;
            }
        }
        if (!replaced && rest.startsWith(u'#')) {
            if (const auto reference = DecimalReferenceAt(text, i); reference && IsCharacterCode(reference->first)) {
                const char32_t code = reference->first;
                decoded.append(QStringView(QChar::fromUcs4(code)));
                i += reference->second;
                replaced = true;
            }
        }
        if (!replaced) {
            decoded.append(u'&');
            ++i;
        }
    }
    return decoded;
}

QString DoubleAmpersands(const QString& Text)
{
    QString doubled = Text;
    doubled.replace(u'&', QStringLiteral("&&"));
    return doubled;
}
