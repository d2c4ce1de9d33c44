#pragma once

#include "core/app_error.h"

#include <QByteArray>
#include <QString>

#include <memory>

// Prepares libcurl for the whole process. Call it first thing in main, before
// any thread starts; later calls do nothing. TNetHTTPClient calls it too.
void InitHTTPGlobal();

// A failed transfer: no connection, a time-out, a TLS failure, a refused scheme.
// The message names what failed and the address.
class ENetHTTPClientException : public EAppError {
public:
    using EAppError::EAppError;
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
    // Don't change this User-Agent: the station's server identifies the player by it.
    QString UserAgent = QStringLiteral("TolvaneRadioPlayer/1.1");

    // The cookie jar that every request of this client reads and fills.
    struct TCookieStore;
    TCookieStore& Cookies() const { return *FCookies; }

private:
    std::unique_ptr<TCookieStore> FCookies;
};

// One synchronous GET at a time. Usable from a background thread while no
// other thread uses the same request object. It keeps its connection between
// calls, and must not outlive its client.
class TNetHTTPRequest {
public:
    explicit TNetHTTPRequest(TNetHTTPClient& Client);
    ~TNetHTTPRequest();
    TNetHTTPRequest(const TNetHTTPRequest&) = delete;
    TNetHTTPRequest& operator=(const TNetHTTPRequest&) = delete;

    struct TResponse {
        int StatusCode = 0;
        QString ContentAsString;   // decoded by the Content-Type charset, UTF-8 by default
        QByteArray ContentType;    // as the server sent it; empty when it sent none
        qint64 BodyBytes = 0;      // the body's size as received (after gzip inflation)
    };

    // The body as text. Throws ENetHTTPClientException when the transfer fails;
    // an error status is a completed transfer, not a failure.
    TResponse Get(const QString& URL);

    // The raw body into the caller's buffer (pictures); returns the status code.
    // Body is replaced when the transfer completes and left as it was when it fails.
    int Get(const QString& URL, QByteArray& Body);

private:
    TNetHTTPClient& FClient;
    struct TTransfer;
    std::unique_ptr<TTransfer> FTransfer;
};
