#include "platform/http/http_body_text.h"

#include <QByteArrayList>
#include <QStringDecoder>

#include <array>
#include <optional>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five bytes it leaves
// undefined keep their Latin-1 (C1 control) meaning, as browsers do.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString DecodeWindows1252(const QByteArray& Body)
{
    QString text(Body.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : Body) {
        const auto code = static_cast<unsigned char>(byte);
        *out++ = (code >= 0x80 && code <= 0x9F) ? QChar(Windows1252High[code - 0x80])
                                                : QChar(char16_t(code));
    }
    return text;
}

// Qt's UTF-16 and UTF-32 decoders let unpaired surrogates (and, from UTF-32,
// codes above U+10FFFF) through as they are; everything after the decoder
// expects valid text, so they become U+FFFD like any other malformed input.
QString WithoutUnpairedSurrogates(QString Text)
{
    if (QStringView(Text).isValidUtf16())
        return Text;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i].isHighSurrogate() && i + 1 < Text.size() && Text[i + 1].isLowSurrogate())
            ++i;
        else if (Text[i].isSurrogate())
            Text[i] = QChar(QChar::ReplacementCharacter);
    }
    return Text;
}

// The whole body is decoded at once, so a sequence cut off at its end is
// malformed too (Stateless), not kept back for a next call that never comes.
QString Decode(QStringDecoder& Decoder, const QByteArray& Body)
{
    return WithoutUnpairedSurrogates(Decoder.decode(Body));
}

QString Decode(QStringConverter::Encoding Encoding, const QByteArray& Body)
{
    QStringDecoder decoder(Encoding, QStringConverter::Flag::Stateless);
    return Decode(decoder, Body);
}

// Qt's UTF-32 decoder makes a wrong character and half a surrogate pair of a
// code above U+10FFFF, so UTF-32 is read here: whatever is no character, and
// bytes left over at the end, become U+FFFD.
QString DecodeUtf32(QByteArrayView Body, bool LittleEndian)
{
    QString text;
    text.reserve(Body.size() / 4 + 1);
    qsizetype at = 0;
    for (; at + 4 <= Body.size(); at += 4) {
        char32_t code = 0;
        for (int k = 0; k < 4; ++k) {
            const auto byte = char32_t(static_cast<unsigned char>(Body[at + (LittleEndian ? 3 - k : k)]));
            code = code << 8 | byte;
        }
        const bool character = code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        text.append(character ? QStringView(QChar::fromUcs4(code)) : QStringView(u"\uFFFD"));
    }
    if (at < Body.size())
        text.append(QChar(QChar::ReplacementCharacter));
    return text;
}

// The text a byte order mark says the body is in, when it starts with one.
// The marks are views with their length: the UTF-32 ones hold zero bytes, and
// as C strings they would end early (FF FE would take every UTF-16LE text for
// UTF-32).
std::optional<QString> DecodeByBom(const QByteArray& Body)
{
    using namespace Qt::StringLiterals;
    if (Body.startsWith("\xEF\xBB\xBF"_ba))
        return Decode(QStringConverter::Utf8, Body);
    if (Body.startsWith("\xFF\xFE\x00\x00"_ba))
        return DecodeUtf32(QByteArrayView(Body).sliced(4), true);
    if (Body.startsWith("\x00\x00\xFE\xFF"_ba))
        return DecodeUtf32(QByteArrayView(Body).sliced(4), false);
    if (Body.startsWith("\xFF\xFE"_ba))
        return Decode(QStringConverter::Utf16LE, Body);
    if (Body.startsWith("\xFE\xFF"_ba))
        return Decode(QStringConverter::Utf16BE, Body);
    return std::nullopt;
}

}   // namespace

QString CharsetOfContentType(const QByteArray& ContentType)
{
    const QList<QByteArray> parts = ContentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        // A quoted value ends at its closing quote, whatever follows it: text
        // after it is no part of the name. Quotes inside quotes are unwrapped too.
        while (!value.isEmpty() && (value.front() == '"' || value.front() == '\'')) {
            const qsizetype closing = value.indexOf(value.front(), 1);
            if (closing < 0)
                break;
            value = value.mid(1, closing - 1).trimmed();
        }
        return QString::fromLatin1(value);
    }
    return {};
}

QString DecodeHTTPBody(const QByteArray& Body, const QByteArray& ContentType)
{
    // A BOM is written by whoever wrote the file, a header by a server's default
    // configuration: the BOM is the more reliable of the two.
    if (auto text = DecodeByBom(Body))
        return *std::move(text);

    const QString charset = CharsetOfContentType(ContentType).toLower();
    if (charset.isEmpty() || charset == u"utf-8" || charset == u"utf8")
        return Decode(QStringConverter::Utf8, Body);
    if (charset == u"iso-8859-1" || charset == u"iso8859-1" || charset == u"iso_8859-1" ||
        charset == u"latin1" || charset == u"latin-1" || charset == u"l1" ||
        charset == u"us-ascii" || charset == u"ascii")
        return Decode(QStringConverter::Latin1, Body);
    if (charset == u"windows-1252" || charset == u"cp1252" || charset == u"x-cp1252")
        return DecodeWindows1252(Body);
    if (charset == u"utf-32" || charset == u"utf-32be" || charset == u"utf-32le")
        return DecodeUtf32(Body, charset == u"utf-32le");

    // Anything else (UTF-16 and, where Qt is built with ICU, the other legacy
    // charsets) only when Qt knows it; an unknown name is read as UTF-8.
    QStringDecoder decoder(charset.toLatin1().constData(), QStringConverter::Flag::Stateless);
    if (decoder.isValid())
        return Decode(decoder, Body);
    return Decode(QStringConverter::Utf8, Body);
}
