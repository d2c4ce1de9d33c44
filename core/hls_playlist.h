#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// An HLS playlist as the player reads it (RFC 8216): a master playlist's
// variants and audio renditions, or a media playlist's segments. Addresses
// are resolved against the playlist's own (Base).
struct THlsVariant {
    QString Address;
    qint64 Bandwidth = 0;
    QString Codecs;        // as written: "mp4a.40.2", "avc1.64001f,mp4a.40.2"
    QString AudioGroup;    // AUDIO="..."
    bool Video = false;    // a RESOLUTION, or a video codec among its CODECS
};

struct THlsAudioRendition {
    QString GroupId;
    QString Address;       // empty: the audio is in the variant itself
    bool Default = false;
};

struct THlsSegment {
    qint64 Sequence = 0;
    QString Address;
    double Duration = 0;
};

struct THlsPlaylist {
    bool Valid = false;            // began with #EXTM3U
    bool Master = false;
    std::vector<THlsVariant> Variants;
    std::vector<THlsAudioRendition> AudioRenditions;
    double TargetDuration = 0;
    qint64 MediaSequence = 0;
    QString InitSegment;           // EXT-X-MAP: fMP4's initialisation segment
    bool Encrypted = false;        // an EXT-X-KEY other than METHOD=NONE
    bool Ended = false;            // EXT-X-ENDLIST: no more segments will come
    std::vector<THlsSegment> Segments;
};

THlsPlaylist ReadHlsPlaylist(const QString& Text, const QString& Base);

// The media playlist whose audio a listener hears from a master playlist:
// an audio-only variant (the highest bandwidth of them), else the audio
// rendition a variant names (the default one), else the variant of the
// lowest bandwidth (its audio is taken out of the video). Empty: none.
QString HlsAudioAddress(const THlsPlaylist& Master);

// Where a live playlist is joined: three segments from its end (its last
// segments may still be growing at the server), or its start when it has
// fewer or has ended. The index into Segments.
std::size_t HlsStartIndex(const THlsPlaylist& Playlist);
