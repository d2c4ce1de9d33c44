#include "core/audio_format.h"

namespace {

unsigned char At(const QByteArray& Bytes, qsizetype Index)
{
    return Index < Bytes.size() ? static_cast<unsigned char>(Bytes[Index]) : 0;
}

// After an ID3v2 tag, where the audio frames begin.
qsizetype AfterId3(const QByteArray& Bytes)
{
    if (!Bytes.startsWith("ID3") || Bytes.size() < 10)
        return 0;
    // A synchsafe size: 7 bits a byte; a footer adds 10 more.
    const qsizetype size = (qsizetype(At(Bytes, 6) & 0x7F) << 21) | (qsizetype(At(Bytes, 7) & 0x7F) << 14) |
                           (qsizetype(At(Bytes, 8) & 0x7F) << 7) | qsizetype(At(Bytes, 9) & 0x7F);
    return 10 + size + ((At(Bytes, 5) & 0x10) ? 10 : 0);
}

TAudioFormat FrameFormat(const QByteArray& Bytes, qsizetype At0)
{
    if (At(Bytes, At0) != 0xFF || At0 + 1 >= Bytes.size())
        return TAudioFormat::Unknown;
    const unsigned char second = At(Bytes, At0 + 1);
    if ((second & 0xF6) == 0xF0)
        return TAudioFormat::AacAdts;   // sync, MPEG-2/4 ID, layer 00
    if ((second & 0xE0) == 0xE0 && (second & 0x06) != 0)
        return TAudioFormat::Mp3;
    return TAudioFormat::Unknown;
}

// The codec of an Ogg stream: its first page's first packet is the codec's
// identification header.
TAudioFormat OggCodec(const QByteArray& Bytes)
{
    const int segments = At(Bytes, 26);
    const QByteArray packet = Bytes.mid(27 + segments, 8);
    if (packet.startsWith("\x01vorbis"))
        return TAudioFormat::OggVorbis;
    if (packet.startsWith("OpusHead"))
        return TAudioFormat::OggOpus;
    if (packet.startsWith("\x7F" "FLAC"))
        return TAudioFormat::OggFlac;
    return TAudioFormat::Unknown;
}

bool IsMp4Box(const QByteArray& Bytes)
{
    const QByteArray type = Bytes.mid(4, 4);
    return type == "ftyp" || type == "styp" || type == "moof" || type == "sidx" || type == "moov";
}

QByteArray MediaType(const QByteArray& ContentType)
{
    const qsizetype semicolon = ContentType.indexOf(';');
    return (semicolon < 0 ? ContentType : ContentType.left(semicolon)).trimmed().toLower();
}

}   // namespace

TAudioFormat DetectAudioFormat(const QByteArray& ContentType, const QByteArray& FirstBytes)
{
    if (FirstBytes.startsWith("OggS"))
        return OggCodec(FirstBytes);
    if (FirstBytes.startsWith("fLaC"))
        return TAudioFormat::Flac;
    if (At(FirstBytes, 0) == 0x47 && (FirstBytes.size() <= 188 || At(FirstBytes, 188) == 0x47))
        return TAudioFormat::MpegTs;
    if (IsMp4Box(FirstBytes))
        return TAudioFormat::Mp4;
    const TAudioFormat framed = FrameFormat(FirstBytes, AfterId3(FirstBytes));
    if (framed != TAudioFormat::Unknown)
        return framed;

    // No plain signature (a stream that starts mid-frame): the Content-Type.
    const QByteArray type = MediaType(ContentType);
    if (type == "audio/mpeg" || type == "audio/mp3" || type == "audio/mpga" || type == "audio/x-mpeg")
        return TAudioFormat::Mp3;
    if (type == "audio/aac" || type == "audio/aacp" || type == "audio/x-aac")
        return TAudioFormat::AacAdts;
    if (type == "audio/flac" || type == "audio/x-flac")
        return TAudioFormat::Flac;
    if (type == "video/mp2t")
        return TAudioFormat::MpegTs;
    if (type == "audio/mp4" || type == "video/mp4" || type == "audio/x-m4a")
        return TAudioFormat::Mp4;
    // An Ogg stream names its codec only in its first page.
    return TAudioFormat::Unknown;
}

QString CodecName(TAudioFormat Format)
{
    switch (Format) {
    case TAudioFormat::Mp3: return QStringLiteral("mp3");
    case TAudioFormat::AacAdts:
    case TAudioFormat::MpegTs:
    case TAudioFormat::Mp4: return QStringLiteral("aac");
    case TAudioFormat::OggVorbis: return QStringLiteral("vorbis");
    case TAudioFormat::OggOpus: return QStringLiteral("opus");
    case TAudioFormat::OggFlac:
    case TAudioFormat::Flac: return QStringLiteral("flac");
    case TAudioFormat::Unknown: break;
    }
    return {};
}

QString AudioFormatName(TAudioFormat Format)
{
    switch (Format) {
    case TAudioFormat::Mp3: return QStringLiteral("MP3");
    case TAudioFormat::AacAdts: return QStringLiteral("AAC (ADTS)");
    case TAudioFormat::OggVorbis: return QStringLiteral("Ogg Vorbis");
    case TAudioFormat::OggOpus: return QStringLiteral("Ogg Opus");
    case TAudioFormat::OggFlac: return QStringLiteral("Ogg FLAC");
    case TAudioFormat::Flac: return QStringLiteral("FLAC");
    case TAudioFormat::MpegTs: return QStringLiteral("AAC in MPEG-TS");
    case TAudioFormat::Mp4: return QStringLiteral("AAC in fragmented MP4");
    case TAudioFormat::Unknown: break;
    }
    return QStringLiteral("an unknown format");
}
