#pragma once

#include <QByteArray>
#include <QString>

// The audio format of a stream, as the player decides it before building the
// decoding pipeline: from the stream's first bytes where they carry a plain
// signature, otherwise from its Content-Type. Never by trying decoders.
enum class TAudioFormat {
    Unknown,
    Mp3,          // MPEG-1/2 layer III (and I, II)
    AacAdts,      // AAC or HE-AAC in ADTS frames
    OggVorbis,
    OggOpus,
    OggFlac,
    Flac,         // native FLAC
    MpegTs,       // MPEG transport stream (HLS segments), AAC inside
    Mp4,          // fragmented MP4 (HLS segments), AAC inside
};

TAudioFormat DetectAudioFormat(const QByteArray& ContentType, const QByteArray& FirstBytes);

// The decoder's short name as the station check reports it: "mp3", "aac",
// "vorbis", "opus", "flac"; empty for Unknown.
QString CodecName(TAudioFormat Format);

// For log lines: "MP3", "AAC (ADTS)", "Ogg Vorbis", ...
QString AudioFormatName(TAudioFormat Format);
