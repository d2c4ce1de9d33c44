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

// Takes the audio a resolve found, on the resolving thread, while its
// transfer goes on: the same request feeds the decoder. Neither call may throw.
class TAudioTaker {
public:
    virtual ~TAudioTaker() = default;
    // Audio (not HLS) at Address: its head and first bytes. True to go on
    // receiving; false ends the transfer (the resolve still counts it found).
    // Report: what the resolve met so far, this address last.
    virtual bool Begin(const QString& Address, const THTTPStreamHead& Head, const QByteArray& FirstBytes,
                       const TOpenReport& Report) = 0;
    virtual bool Data(const char* Bytes, std::size_t Size) = 0;
};

class TStreamResolver {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int MaxPlaylistDepth = 4;
    static constexpr int MaxAddresses = 20;

    TStreamResolver(TNetHTTPClient& Client, TCancelToken Cancellation);

    // Throws ENetHTTPCancelled when cancelled; every other failure is in the
    // report. With a Taker, the audio's transfer goes on into it until either
    // ends it, and Deadline bounds only what comes before the audio.
    TResolvedStream Resolve(const QString& Address, Clock::time_point Deadline, TAudioTaker* Taker = nullptr);

private:
    struct TVisit;
    TVisit* FWalk = nullptr;
    // True when the walk is over: audio found, or the open failed as a whole.
    bool Visit(const QString& Address, int Depth, TVisit& Walk);

    TNetHTTPClient& FClient;
    TCancelToken FCancellation;
    TAudioTaker* FTaker = nullptr;
};

// A log line's words for a failure of Failure's kind; Detail is the HTTP
// client's own message where it says more.
QString StreamFailureText(TStreamFailure Failure, const QString& Detail = {});
