/*
 * Parses decimal and hexadecimal text one UTF-16 unit at a time into a 64-bit value. The range is
 * checked after each digit, so text of any length is refused before that value could overflow.
 */
#include "core/number_text.h"

#include <limits>

std::optional<qint32> DecimalWholeNumber(const QString& Text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < Text.size() && (Text[i] == u'+' || Text[i] == u'-')) {
        negative = Text[i] == u'-';
        ++i;
    }
    // Catches the empty text as well as a sign with no digit after it.
    if (i == Text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < Text.size(); ++i) {
        const char16_t unit = Text[i].unicode();
        if (unit < u'0' || unit > u'9')
            return std::nullopt;
        value = value * 10 + (unit - u'0');
        // 2147483648 itself must pass here, since the sign is applied later: with a minus it is
        // the lowest qint32, without one the check below refuses it.
        if (value > qint64(1) << 31)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        return std::nullopt;
    return qint32(value);
}

std::optional<quint32> HexadecimalColour(const QString& Text)
{
    if (Text.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const QChar character : Text) {
        const char16_t unit = character.unicode();
        quint32 digit;
        if (unit >= u'0' && unit <= u'9')
            digit = unit - u'0';
        else if (unit >= u'a' && unit <= u'f')
            digit = unit - u'a' + 10;
        else if (unit >= u'A' && unit <= u'F')
            digit = unit - u'A' + 10;
        else
            return std::nullopt;
        value = value << 4 | digit;
        if (value > std::numeric_limits<quint32>::max())
            return std::nullopt;
    }
    return quint32(value);
}
