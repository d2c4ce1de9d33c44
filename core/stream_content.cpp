#include "core/stream_content.h"

#include <QList>

namespace {

// The media type alone, in lower case: "audio/x-scpls; charset=utf-8" -> "audio/x-scpls".
QByteArray MediaType(const QByteArray& ContentType)
{
    const qsizetype semicolon = ContentType.indexOf(';');
    return (semicolon < 0 ? ContentType : ContentType.left(semicolon)).trimmed().toLower();
}

// The text after a byte-order mark and leading white space.
QByteArray TextStart(const QByteArray& Bytes)
{
    QByteArray text = Bytes.startsWith("\xEF\xBB\xBF") ? Bytes.mid(3) : Bytes;
    qsizetype first = 0;
    while (first < text.size() && (text[first] == ' ' || text[first] == '\t' || text[first] == '\r' ||
                                   text[first] == '\n'))
        ++first;
    return text.mid(first);
}

bool StartsWithNoCase(const QByteArray& Text, const char* Prefix)
{
    const QByteArray prefix(Prefix);
    return Text.size() >= prefix.size() && Text.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

bool IsHlsText(const QByteArray& Text)
{
    // A media or master playlist always carries one of these; a plain .m3u
    // (even one that calls itself #EXTM3U) never does.
    return Text.contains("#EXT-X-");
}

// An XSPF playlist: its root element is <playlist> (with the XSPF namespace
// or not), after an optional XML declaration and comments.
bool IsXspfText(const QByteArray& Text)
{
    if (!Text.startsWith('<'))
        return false;
    const qsizetype root = Text.indexOf("<playlist");
    if (root < 0)
        return false;
    const QByteArray before = Text.left(root);
    // Only a declaration, comments or a doctype may come before the root.
    return !before.contains("<html") && !before.contains("<HTML") &&
           (Text.contains("xspf.org") || Text.contains("<trackList"));
}

// Every line that is neither blank nor a comment is a web address.
bool IsAddressList(const QByteArray& Text)
{
    bool any = false;
    for (const QByteArray& raw : Text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (!StartsWithNoCase(line, "http://") && !StartsWithNoCase(line, "https://"))
            return false;
        any = true;
    }
    return any;
}

bool HasEntryLine(const QByteArray& Text)
{
    for (const QByteArray& raw : Text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (!line.isEmpty() && !line.startsWith('#'))
            return true;
    }
    return false;
}

bool IsMpegAudioFrame(const QByteArray& Bytes)
{
    if (Bytes.size() < 2)
        return false;
    const auto first = static_cast<unsigned char>(Bytes[0]);
    const auto second = static_cast<unsigned char>(Bytes[1]);
    // 11 sync bits; MPEG audio (layer bits not 00) or AAC ADTS (layer 00).
    return first == 0xFF && (second & 0xE0) == 0xE0;
}

bool HasAudioSignature(const QByteArray& Bytes)
{
    return Bytes.startsWith("ID3") || Bytes.startsWith("OggS") || Bytes.startsWith("fLaC") ||
           IsMpegAudioFrame(Bytes);
}

bool IsAudioMediaType(const QByteArray& Type)
{
    static const QList<QByteArray> types = {
        "audio/mpeg", "audio/mp3", "audio/x-mpeg", "audio/aac", "audio/aacp", "audio/x-aac", "audio/mp4",
        "audio/ogg", "application/ogg", "audio/x-ogg", "audio/opus", "audio/vorbis", "audio/flac",
        "audio/x-flac", "audio/mpga",
    };
    return types.contains(Type);
}

}   // namespace

TStreamContent ClassifyStreamContent(const QByteArray& ContentType, const QByteArray& FirstBytes)
{
    const QByteArray type = MediaType(ContentType);
    if (HasAudioSignature(FirstBytes))
        return TStreamContent::Audio;

    const QByteArray text = TextStart(FirstBytes);
    if (StartsWithNoCase(text, "[playlist]"))
        return TStreamContent::Pls;
    if (text.startsWith("#EXTM3U") || text.startsWith("#EXTINF") || text.startsWith("#EXT-X-"))
        return IsHlsText(text) ? TStreamContent::Hls : TStreamContent::M3u;
    if (IsXspfText(text))
        return TStreamContent::Xspf;

    if (type == "audio/x-scpls" || type == "application/pls+xml")
        return TStreamContent::Pls;
    if (type == "application/xspf+xml")
        return TStreamContent::Xspf;
    const bool m3uType = type == "audio/x-mpegurl" || type == "audio/mpegurl" ||
                         type == "application/vnd.apple.mpegurl" || type == "application/x-mpegurl";
    if (m3uType) {
        if (IsHlsText(text))
            return TStreamContent::Hls;
        // Called a playlist: every line is an entry, and an entry that is no
        // web address is refused when its turn comes, with that reason.
        return HasEntryLine(text) && !text.startsWith('<') ? TStreamContent::M3u : TStreamContent::NotAudio;
    }
    if (IsAudioMediaType(type) && !FirstBytes.isEmpty() && !text.startsWith('<'))
        return TStreamContent::Audio;
    // Text that lists addresses, whatever it was called (text/plain, none).
    if (IsAddressList(text) && !type.startsWith("audio/") && !type.startsWith("image/"))
        return TStreamContent::M3u;
    return TStreamContent::NotAudio;
}

QString StreamContentName(TStreamContent Content)
{
    switch (Content) {
    case TStreamContent::Audio: return QStringLiteral("audio");
    case TStreamContent::Hls: return QStringLiteral("HLS");
    case TStreamContent::Pls: return QStringLiteral("pls");
    case TStreamContent::M3u: return QStringLiteral("m3u");
    case TStreamContent::Xspf: return QStringLiteral("xspf");
    case TStreamContent::NotAudio: return QStringLiteral("not audio");
    }
    return {};
}
