#pragma once

#include "core/app_error.h"
#include "core/cancellation.h"
#include "platform/http/memory_file.h"
#include "platform/http/user_agent.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>

// Prepares libcurl for the whole process. Call it first thing in main, before
// any thread starts; later calls do nothing. TNetHTTPClient calls it too.
void InitHTTPGlobal();

// What kind of failure ended a transfer, for callers that say why in their
// own words (the media player's log, the station check's advice).
enum class THTTPFailure {
    Other,
    Cancelled,
    NotWebAddress,      // the address, or where a redirect led, is not http or https
    HostNotFound,
    Refused,            // nothing listens there (connection refused)
    Reset,              // the connection was reset or closed before an answer
    TimedOut,           // no connection in time, or the server fell silent
    TransferTooLong,    // the whole answer took longer than its bound
    Tls,                // the certificate or the host name did not check out
    TooManyRedirects,
    TooLarge,
};

// A failed transfer: no connection, a time-out, a TLS failure, a refused scheme.
// The message names what failed and the address.
class ENetHTTPClientException : public EAppError {
public:
    explicit ENetHTTPClientException(const QString& Message, THTTPFailure Failure = THTTPFailure::Other)
        : EAppError(Message), FFailure(Failure) {}
    THTTPFailure Failure() const { return FFailure; }

private:
    THTTPFailure FFailure;
};

// A transfer given up because its run was cancelled (the window closing, a
// stop, a newer fetch of the same thing).
class ENetHTTPCancelled : public ENetHTTPClientException {
public:
    explicit ENetHTTPCancelled(const QString& Message) : ENetHTTPClientException(Message, THTTPFailure::Cancelled) {}
};

// A transfer that was still under way when its whole time ran out
// (TNetHTTPRequest::WholeTransferTimeout): a server that sends, but too slowly.
class ENetHTTPTransferTooLong : public ENetHTTPClientException {
public:
    explicit ENetHTTPTransferTooLong(const QString& Message)
        : ENetHTTPClientException(Message, THTTPFailure::TransferTooLong) {}
};

// What a streamed answer said before its body: the last answer of a redirect
// chain, and where the chain ended.
struct THTTPStreamHead {
    int StatusCode = 0;
    QByteArray ReasonPhrase;   // as the server sent it ("Authentication Required")
    QByteArray ContentType;    // empty when the server sent none
    QString EffectiveURL;      // where the redirects ended; the address itself without any
    int Redirects = 0;
    int IcyMetaInterval = 0;   // icy-metaint: the stream interleaves metadata every so many bytes
};

// Takes a streamed answer as it arrives, on the transfer's thread. Returning
// false from either call ends the transfer there, as the caller's own choice.
// Neither may throw.
class THTTPStreamReceiver {
public:
    virtual ~THTTPStreamReceiver() = default;
    // Once, before the first byte of the body (or at the end of an answer
    // without one).
    virtual bool Head(const THTTPStreamHead& Head) = 0;
    virtual bool Data(const char* Bytes, std::size_t Size) = 0;
};

// The player's one HTTP client. Its settings are fixed by the station's server,
// which identifies the player by its User-Agent.
//
// Cookies live in memory for the run and are shared by every request made
// through this client, on any thread.
class TNetHTTPClient {
public:
    TNetHTTPClient();
    ~TNetHTTPClient();
    TNetHTTPClient(const TNetHTTPClient&) = delete;
    TNetHTTPClient& operator=(const TNetHTTPClient&) = delete;

    int ConnectionTimeout = 5000;   // ms to establish the connection
    int ResponseTimeout = 5000;     // ms without any data before the transfer fails
    bool HandleRedirects = true;
    bool AllowCookies = true;
    QString UserAgent = QString::fromLatin1(PlayerUserAgent);

    // Trusts Pem's certificate authorities (PEM) besides the system's, for a
    // test's own HTTPS server. Every check stays on. Call before the requests.
    void AddTrustedCA(const QByteArray& Pem);
    // The name of a file holding the system's authorities and those added, or
    // empty while none was added.
    QByteArray TrustedAuthoritiesPath() const;

    // The cookie jar that every request of this client reads and fills.
    struct TCookieStore;
    TCookieStore& Cookies() const { return *FCookies; }

private:
    std::unique_ptr<TCookieStore> FCookies;
    QByteArray FAddedAuthorities;
    std::optional<TMemoryFile> FTrustedAuthorities;
};

// One synchronous GET at a time. Usable from a background thread while no
// other thread uses the same request object. It keeps its connection between
// calls, and must not outlive its client.
//
// Given a cancellation token, a transfer under way ends within a few
// milliseconds of the token's Cancel, from any thread and in any phase
// (connecting, waiting for the answer, receiving), with ENetHTTPCancelled.
class TNetHTTPRequest {
public:
    explicit TNetHTTPRequest(TNetHTTPClient& Client, TCancelToken Cancellation = nullptr);
    ~TNetHTTPRequest();
    TNetHTTPRequest(const TNetHTTPRequest&) = delete;
    TNetHTTPRequest& operator=(const TNetHTTPRequest&) = delete;

    struct TResponse {
        int StatusCode = 0;
        QString ContentAsString;   // decoded by the Content-Type charset, UTF-8 by default
        QByteArray ContentType;    // as the server sent it; empty when it sent none
        qint64 BodyBytes = 0;      // the body's size as received (after gzip inflation)
        QString FinalURL;          // where the answer came from: URL, or where its redirects led
        int Redirects = 0;         // how many redirects led there
    };

    // The body as text. Throws ENetHTTPClientException when the transfer fails;
    // an error status is a completed transfer, not a failure.
    TResponse Get(const QString& URL);

    // The raw body into the caller's buffer (pictures); returns the status code.
    // Body is replaced when the transfer completes and left as it was when it fails.
    int Get(const QString& URL, QByteArray& Body);

    // How a streamed transfer ended without failing: the server finished the
    // answer (or closed the connection after it), or the receiver stopped it.
    enum class TStreamEnd { Finished, StoppedByReceiver };

    // A GET whose answer goes to Receiver as it arrives, for an audio stream
    // and the playlists that lead to one: no body size limit and, unless
    // WholeTimeoutMs is above 0, no bound on the whole transfer (a stream is
    // endless); the connection and response time-outs, the trust, the
    // User-Agent, the redirect bound and the cancellation hold as for Get.
    // Throws ENetHTTPClientException when the transfer fails, before or
    // during the body; an error status is an answer like any other.
    TStreamEnd Stream(const QString& URL, THTTPStreamReceiver& Receiver, int WholeTimeoutMs = 0);

    // Of the last Get that completed: where the answer came from (the address
    // asked for, or where its redirects led, as libcurl encoded it) and how
    // many redirects led there. Empty and 0 after a Get that failed.
    QString FinalURL() const { return FFinalURL; }
    int Redirects() const { return FRedirects; }

    // The largest body the next transfers accept, in bytes; a larger one fails
    // while it arrives, with a message naming the address and the limit.
    qint64 MaxBodyBytes = DefaultMaxBodyBytes;
    static constexpr qint64 DefaultMaxBodyBytes = qint64(64) * 1024 * 1024;
    // The longest the next transfers may take as a whole, in ms: from the
    // start of the connection to the last byte, redirects included. The
    // client's connect and response time-outs end a transfer that stalls;
    // this ends one that trickles without ever falling silent, and fails it
    // with ENetHTTPTransferTooLong, naming the address and the bound. Every transfer is
    // held to the backstop; a larger value counts as the backstop.
    int WholeTransferTimeout = MaxWholeTransferTimeout;
    static constexpr int MaxWholeTransferTimeout = 60000;

private:
    TCancelToken FCancellation;
    TNetHTTPClient& FClient;
    QString FFinalURL;
    int FRedirects = 0;
    struct TTransfer;
    std::unique_ptr<TTransfer> FTransfer;
};
