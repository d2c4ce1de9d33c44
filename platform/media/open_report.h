#pragma once

// What one open of a stream address met on its way: every address it asked
// for, in order, with what each answered or why it gave nothing. The player
// logs it; the station check reports it.

#include <QString>

#include <vector>

// Why an address gave no stream. None: it led on (a playlist that was
// followed) or it is the stream that opened.
enum class TStreamFailure {
    None,
    NotWebAddress,      // not http or https (also where a redirect pointed)
    HttpStatus,         // an answer other than 2xx: StatusCode says which
    HostNotFound,
    Refused,            // nothing listens there
    Reset,              // the connection was reset or closed before an answer
    TimedOut,           // no connection or no answer in time
    Tls,                // the certificate or its host name did not check out
    TooManyRedirects,
    NotAudio,           // an answer that is neither audio nor a playlist
    EmptyPlaylist,      // a playlist without an entry
    PlaylistLoop,       // a playlist that leads back to itself: ends the open
    TooDeep,            // playlists nested deeper than the player follows
    AlreadyTried,       // asked for earlier in the same open: not asked again
    DoesNotPlay,        // the back end could not play what the address sent
    Other,
};

struct TTriedAddress {
    QString Address;          // as the configuration or a playlist named it
    QString RedirectedTo;     // where its redirects ended; empty without any
    int StatusCode = 0;       // the last answer's status; 0 without an answer
    QString ContentType;      // as the server sent it
    bool Playlist = false;    // read as a playlist (.pls, .m3u, .xspf)
    int Depth = 0;            // 0: the address opened; 1: an entry of its playlist; ...
    TStreamFailure Failure = TStreamFailure::None;
    QString Reason;           // for people: "HTTP 401 Authentication Required"; empty without a failure
};

struct TOpenReport {
    QString Address;                   // the address opened
    std::vector<TTriedAddress> Tried;  // in the order asked
    bool Opened = false;
    // Why the open failed, for people: a loop, or the last address's reason.
    TStreamFailure Failure = TStreamFailure::None;
    QString Reason;
};
