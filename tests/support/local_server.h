#pragma once

// A small HTTP server on 127.0.0.1 for tests and benchmarks: it serves what a
// test puts on it (documents, pictures, status codes, slow answers, an endless
// paced audio stream), logs every request, and stops by itself when it goes out
// of scope. Routes may be changed while it runs.

#include "tests/support/test_authority.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}

class LocalServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    struct LoggedRequest {
        std::string Path;
        std::string UserAgent;
        std::string Cookie;
    };

    LocalServer();   // listening on a free port when it returns
    // The same over HTTPS, with the given certificate.
    explicit LocalServer(const TTlsFiles& Tls);
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    int Port() const { return FPort; }
    // "http://127.0.0.1:PORT/" ("https://" with a certificate)
    QString BaseURL() const;
    // BaseURL() + Path without its leading slash.
    QString URL(const std::string& Path) const;

    // Routes match the exact path (without the query). Setting a path again replaces it.
    void On(const std::string& Path, Handler Respond);
    void ServeText(const std::string& Path, const QByteArray& Body,
                   const std::string& ContentType = "text/xml; charset=utf-8", int Status = 200);
    // The body only after a delay; the delay ends early when the server stops.
    void ServeDelayed(const std::string& Path, const QByteArray& Body, int DelayMs);
    // Headers sent at once, then the server says nothing for StallMs.
    void ServeStalled(const std::string& Path, int StallMs);
    // Headers at once, then one byte of Body every 1000 / BytesPerSecond ms,
    // starting over at its end, until the server stops: a server that never
    // falls silent for long enough to time out and never finishes.
    void ServeTrickle(const std::string& Path, const QByteArray& Body, int BytesPerSecond,
                      const std::string& ContentType = "application/octet-stream");
    // An endless stream that repeats Audio at BytesPerSecond after a short burst,
    // as an internet radio server does.
    void ServeEndlessAudio(const std::string& Path, const QByteArray& Audio, int BytesPerSecond,
                           const std::string& ContentType = "audio/mpeg");
    void Remove(const std::string& Path);
    // Endless audio responses still being sent: a client that goes away ends its
    // response at the next chunk the server tries to send.
    int OpenAudioStreams() const { return FOpenAudioStreams.load(); }
    // Ends every endless audio response now (the connection closes) while the
    // server goes on listening: a dropped connection, a source that went away.
    void DropAudioStreams() { ++FAudioGeneration; }
    // While set, endless audio responses send nothing and keep their connection.
    void SetAudioStalled(bool Stalled) { FAudioStalled = Stalled; }

    // Closes the listening socket and every open connection (a server that died).
    void Stop();
    // Listens again on the same port.
    void Restart();

    std::vector<LoggedRequest> Requests() const;
    int CountRequests(const std::string& Path) const;
    void ClearLog();

    // Milliseconds to sleep in slices, returning early when the server stops.
    // True when the whole time passed.
    bool SleepUnlessStopped(int Ms) const;
    bool Stopping() const { return FStopping.load(); }

private:
    void Listen(int Port);
    void Dispatch(const httplib::Request& Request, httplib::Response& Response);

    std::unique_ptr<httplib::Server> FServer;
    std::thread FThread;
    int FPort = 0;
    std::atomic<bool> FStopping{false};
    std::atomic<int> FOpenAudioStreams{0};
    std::atomic<int> FAudioGeneration{0};
    std::atomic<bool> FAudioStalled{false};
    TTlsFiles FTls;   // empty: plain HTTP
    mutable std::mutex FLock;
    std::map<std::string, Handler> FRoutes;
    std::vector<LoggedRequest> FLog;
};

// A port on 127.0.0.1 that listens and never accepts, with its queue of
// waiting connections already full: a client's connect there never completes
// (the system drops its attempts), as with a server that hangs before accept.
class NeverAcceptingServer {
public:
    NeverAcceptingServer();
    ~NeverAcceptingServer();
    NeverAcceptingServer(const NeverAcceptingServer&) = delete;
    NeverAcceptingServer& operator=(const NeverAcceptingServer&) = delete;
    // "http://127.0.0.1:PORT" + Path
    QString URL(const std::string& Path) const;

private:
    int FListener = -1;
    int FPort = 0;
    std::vector<int> FFillers;
};

// The demo station's audio loop, for tests that need a real stream.
QByteArray TestAudioLoop();
