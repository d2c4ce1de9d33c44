#pragma once

#include <QByteArray>
#include <QString>

// What an answer to a stream address holds, decided before anything plays:
// audio to decode, a playlist to follow, or something no player can use.
enum class TStreamContent {
    Audio,      // an audio stream (MP3, AAC, Ogg, FLAC, ...): played as it is
    Hls,        // an HLS playlist (.m3u8 with #EXT-X- tags): a stream, not a list to follow
    Pls,        // a .pls playlist
    M3u,        // a plain .m3u playlist: one address a line
    Xspf,       // an XSPF playlist (icecast's own .xspf)
    NotAudio,   // a web page, a picture, an empty answer: nothing to play
};

// How many first bytes Classify wants to see when there are that many; fewer
// are enough when the answer is shorter.
inline constexpr int StreamSniffBytes = 1024;

// Decides from the Content-Type as the server sent it (empty when it sent
// none) and the answer's first bytes. The bytes win where they are plain
// (a playlist's or an audio format's signature): stations often send
// playlists as text/plain and audio as application/octet-stream. Where they
// are not, the Content-Type decides; a text answer whose lines are web
// addresses is an .m3u.
TStreamContent ClassifyStreamContent(const QByteArray& ContentType, const QByteArray& FirstBytes);

// "pls", "m3u", "xspf", "HLS", "audio", "not audio": for log lines and reports.
QString StreamContentName(TStreamContent Content);

inline bool IsPlaylist(TStreamContent Content)
{
    return Content == TStreamContent::Pls || Content == TStreamContent::M3u || Content == TStreamContent::Xspf;
}
