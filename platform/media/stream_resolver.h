#pragma once

// Finds the audio behind a stream address with the player's HTTP client: asks
// for the address, decides from the answer's Content-Type and first bytes
// whether it is audio, an HLS stream or a playlist (.pls, .m3u, .xspf), and
// follows playlists to the first entry that gives audio.
//
// Within one Resolve each address is asked for at most once, playlists nest
// at most MaxPlaylistDepth deep, at most MaxAddresses addresses are asked
// for, and a playlist that leads back to itself (directly or through others)
// ends the whole resolve as a failure. Each entry is tried once, in order.
//
// Runs on the calling thread and blocks on the network, until Deadline at the
// latest; the token's Cancel ends it at once from any thread.

#include "core/cancellation.h"
#include "core/stream_content.h"
#include "platform/http/net_http_client.h"
#include "platform/media/open_report.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <chrono>

// What a resolve found. When Found, Address is the audio's address (the
// configured one or a playlist's entry), and Head and FirstBytes are what it
// answered: for HLS, its whole playlist.
struct TResolvedStream {
    bool Found = false;
    QString Address;
    THTTPStreamHead Head;
    TStreamContent Content = TStreamContent::NotAudio;
    QByteArray FirstBytes;
    TOpenReport Report;
};

class TStreamResolver {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int MaxPlaylistDepth = 4;
    static constexpr int MaxAddresses = 20;

    TStreamResolver(TNetHTTPClient& Client, TCancelToken Cancellation);

    // Throws ENetHTTPCancelled when cancelled; every other failure is in the
    // report.
    TResolvedStream Resolve(const QString& Address, Clock::time_point Deadline);

private:
    struct TVisit;
    // True when the walk is over: audio found, or the open failed as a whole.
    bool Visit(const QString& Address, int Depth, TVisit& Walk);

    TNetHTTPClient& FClient;
    TCancelToken FCancellation;
};

// A log line's words for a failure of Failure's kind; Detail is the HTTP
// client's own message where it says more.
QString StreamFailureText(TStreamFailure Failure, const QString& Detail = {});
