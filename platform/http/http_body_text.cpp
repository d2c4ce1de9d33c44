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

QString Decode(QStringConverter::Encoding Encoding, const QByteArray& Body)
{
    QStringDecoder decoder(Encoding);
    return decoder.decode(Body);
}

std::optional<QStringConverter::Encoding> EncodingOfBom(const QByteArray& Body)
{
    if (Body.startsWith("\xEF\xBB\xBF"))
        return QStringConverter::Utf8;
    if (Body.startsWith("\xFF\xFE\x00\x00"))
        return QStringConverter::Utf32LE;
    if (Body.startsWith("\xFF\xFE"))
        return QStringConverter::Utf16LE;
    if (Body.startsWith("\xFE\xFF"))
        return QStringConverter::Utf16BE;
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
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2).trimmed();
        return QString::fromLatin1(value);
    }
    return {};
}

QString DecodeHTTPBody(const QByteArray& Body, const QByteArray& ContentType)
{
    // A BOM is written by whoever wrote the file, a header by a server's default
    // configuration: the BOM is the more reliable of the two.
    if (const auto bomEncoding = EncodingOfBom(Body))
        return Decode(*bomEncoding, Body);

    const QString charset = CharsetOfContentType(ContentType).toLower();
    if (charset.isEmpty() || charset == u"utf-8" || charset == u"utf8")
        return Decode(QStringConverter::Utf8, Body);
    if (charset == u"iso-8859-1" || charset == u"iso8859-1" || charset == u"iso_8859-1" ||
        charset == u"latin1" || charset == u"latin-1" || charset == u"l1" ||
        charset == u"us-ascii" || charset == u"ascii")
        return Decode(QStringConverter::Latin1, Body);
    if (charset == u"windows-1252" || charset == u"cp1252" || charset == u"x-cp1252")
        return DecodeWindows1252(Body);

    // Anything else (UTF-16 and, where Qt is built with ICU, the other legacy
    // charsets) only when Qt knows it; an unknown name is read as UTF-8.
    QStringDecoder decoder(charset.toLatin1().constData());
    if (decoder.isValid())
        return decoder.decode(Body);
    return Decode(QStringConverter::Utf8, Body);
}
