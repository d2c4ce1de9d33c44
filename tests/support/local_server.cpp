/*
 * Runs an httplib server on a thread of its own and answers GET requests through one catch-all
 * handler, which logs the request and looks its exact path up in a route table. The Serve methods
 * only store closures in that table. Closures that wait do so in short sleeps that watch the stop
 * flag, because stopping joins the listening thread, which ends only after the running handlers
 * have. Routes and log share one mutex; flags and counters read by streaming callbacks are
 * atomics. A second class uses bare sockets to make a port where connecting hangs.
 */
#include "tests/support/local_server.h"

#include <httplib.h>

#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

LocalServer::LocalServer()
{
    Listen(0);
}

// FTls must be set before Listen runs, which picks the server type by whether the certificate is
// empty.
LocalServer::LocalServer(const TTlsFiles& Tls)
    : FTls(Tls)
{
    Listen(0);
}

LocalServer::~LocalServer()
{
    // Destroying a thread that is still joinable would end the program.
    Stop();
}

QString LocalServer::BaseURL() const
{
    return QStringLiteral("%1://127.0.0.1:%2/")
        .arg(FTls.Certificate.isEmpty() ? QStringLiteral("http") : QStringLiteral("https"))
        .arg(FPort);
}

QString LocalServer::URL(const std::string& Path) const
{
    QString relative = QString::fromStdString(Path);
    // BaseURL already ends in a slash, so "/a" and "a" give the same address.
    while (relative.startsWith(u'/'))
        relative.remove(0, 1);
    return BaseURL() + relative;
}

void LocalServer::Listen(int Port)
{
    // Stop leaves the flag set; without this, a restarted server would cut short its delays and
    // streams.
    FStopping = false;
    if (FTls.Certificate.isEmpty())
        FServer = std::make_unique<httplib::Server>();
    else
        FServer = std::make_unique<httplib::SSLServer>(FTls.Certificate.toLocal8Bit().constData(),
                                                       FTls.Key.toLocal8Bit().constData());
    if (!FServer->is_valid())
        throw std::runtime_error("test server could not load its certificate");
    // Short timeouts, in seconds, bound how long an idle or stuck connection holds a worker
    // thread, and with it the join in Stop.
    FServer->set_keep_alive_timeout(2);
    FServer->set_read_timeout(5, 0);
    FServer->set_write_timeout(5, 0);
    // httplib's own handler table is filled once, before listening; later route changes touch only
    // FRoutes, under the lock.
    FServer->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Dispatch(request, response);
    });
    if (Port == 0) {
        // Gives the port the system chose, or -1 on failure, which the check further down turns
        // into an exception.
        FPort = FServer->bind_to_any_port("127.0.0.1");
    } else {
        // A restarted server takes back its port; the old socket may linger briefly.
        bool bound = false;
        // Up to 50 tries, 100 ms apart: about five seconds.
        for (int attempt = 0; attempt < 50 && !bound; ++attempt) {
            bound = FServer->bind_to_port("127.0.0.1", Port);
            if (!bound)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!bound)
            throw std::runtime_error("test server could not listen again on its port");
        FPort = Port;
    }
    if (FPort <= 0)
        throw std::runtime_error("test server could not listen on 127.0.0.1");
    // The thread holds a bare pointer to the server, so FServer may be reset only after the join
    // in Stop.
    FThread = std::thread([server = FServer.get()] { server->listen_after_bind(); });
    // httplib 0.11 has no wait_until_ready(); stop() does nothing until the
    // listening loop runs, so wait for it before anyone may stop the server.
    for (int waited = 0; !FServer->is_running() && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!FServer->is_running())
        throw std::runtime_error("test server did not start listening");
}

void LocalServer::Stop()
{
    // A second call, such as the destructor's after an explicit Stop, finds no server and does
    // nothing.
    if (!FServer)
        return;
    // Set before the join, so that sleeping handlers and endless streams return instead of holding
    // it up.
    FStopping = true;
    FServer->stop();
    if (FThread.joinable())
        FThread.join();
    FServer.reset();
}

void LocalServer::Restart()
{
    // Stop keeps FPort, the routes and the log, so the server comes back with all three.
    Stop();
    Listen(FPort);
}

void LocalServer::Dispatch(const httplib::Request& request, httplib::Response& response)
{
    // The handler is copied under the lock and run outside it: a slow or endless answer does not
    // block other requests, and a handler may itself change routes.
    Handler handler;
    {
        std::lock_guard lock(FLock);
        // Logged before the route lookup, so requests that end in a 404 count too. A missing
        // header is logged as an empty string.
        FLog.push_back({request.path, request.get_header_value("User-Agent"),
                        request.get_header_value("Cookie")});
        auto route = FRoutes.find(request.path);
        if (route != FRoutes.end())
            handler = route->second;
    }
    if (handler) {
        handler(request, response);
    } else {
        response.status = 404;
        response.set_content("<html><body>Not Found</body></html>", "text/html");
    }
}

void LocalServer::On(const std::string& Path, Handler Respond)
{
    std::lock_guard lock(FLock);
    FRoutes[Path] = std::move(Respond);
}

void LocalServer::Remove(const std::string& Path)
{
    std::lock_guard lock(FLock);
    // An answer already under way keeps its own copy of the handler.
    FRoutes.erase(Path);
}

void LocalServer::ServeText(const std::string& Path, const QByteArray& Body,
                            const std::string& ContentType, int Status)
{
    On(Path, [Body, ContentType, Status](const httplib::Request&, httplib::Response& response) {
        response.status = Status;
        // The copy goes by size, so a body with zero bytes in it, such as a picture, arrives
        // whole.
        response.set_content(Body.toStdString(), ContentType);
    });
}

void LocalServer::ServeDelayed(const std::string& Path, const QByteArray& Body, int DelayMs)
{
    On(Path, [this, Body, DelayMs](const httplib::Request&, httplib::Response& response) {
        // httplib writes the response only after the handler returns, so the client sees not even
        // headers during the delay.
        SleepUnlessStopped(DelayMs);
        response.set_content(Body.toStdString(), "text/xml; charset=utf-8");
    });
}

void LocalServer::ServeStalled(const std::string& Path, int StallMs)
{
    On(Path, [this, StallMs](const httplib::Request&, httplib::Response& response) {
        // httplib calls the provider again and again until it returns false or calls done();
        // "sent" lives in the closure and so belongs to one response.
        response.set_chunked_content_provider(
            "text/xml", [this, StallMs, sent = false](size_t, httplib::DataSink& sink) mutable {
                if (!sent) {
                    sent = true;
                    sink.write("<", 1);   // the headers and one byte, then silence
                    return true;
                }
                SleepUnlessStopped(StallMs);
                sink.done();
                return true;
            });
    });
}

void LocalServer::ServeTrickle(const std::string& Path, const QByteArray& Body, int BytesPerSecond,
                               const std::string& ContentType)
{
    On(Path, [this, Body, BytesPerSecond, ContentType](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider(
            ContentType, [this, Body, BytesPerSecond, next = qsizetype(0)](size_t, httplib::DataSink& sink) mutable {
                // The empty check must come first: the index and the modulo below need at least
                // one byte. A failed write means that the client is gone.
                if (Body.isEmpty() || !sink.write(Body.constData() + next, 1))
                    return false;
                next = (next + 1) % Body.size();
                // 20 bytes per second gives a pause of 50 ms; above 1000 the division gives 0 and
                // only the stop flag is checked.
                if (!SleepUnlessStopped(1000 / std::max(1, BytesPerSecond)))
                    sink.done();
                return true;
            });
    });
}

void LocalServer::ServeEndlessAudio(const std::string& Path, const QByteArray& Audio,
                                    int BytesPerSecond, const std::string& ContentType)
{
    On(Path, [this, Audio, BytesPerSecond, ContentType](const httplib::Request&,
                                                        httplib::Response& response) {
        response.set_header("icy-name", "Test Stream");
        // Paired with the release callback at the end, which httplib runs when the response is
        // over, however it ended.
        ++FOpenAudioStreams;
        response.set_chunked_content_provider(
            ContentType,
            [this, Audio, BytesPerSecond, position = qsizetype(0),
             started = std::chrono::steady_clock::now(), sent = qint64(0),
             generation = FAudioGeneration.load()](size_t, httplib::DataSink& sink) mutable {
                // Each response remembers the generation it began with, so raising the counter
                // ends the running streams and leaves later ones alone.
                if (Stopping() || Audio.isEmpty() || generation != FAudioGeneration)
                    return false;
                // Returning true without writing keeps the connection open. The clock runs on
                // meanwhile, so the bytes missed are sent in a rush after the stall.
                if (FAudioStalled)
                    return SleepUnlessStopped(50);
                using namespace std::chrono;
                // Two seconds at once, then no faster than real time.
                const qint64 allowed =
                    2 * qint64(BytesPerSecond) +
                    duration_cast<milliseconds>(steady_clock::now() - started).count() *
                        BytesPerSecond / 1000;
                if (sent >= allowed) {
                    if (!SleepUnlessStopped(50))
                        return false;
                    return true;
                }
                // The smallest of what the pace allows, what is left of Audio and 4096. With 10000
                // bytes of Audio and position 8192, at most 1808 are sent, and position then wraps
                // to 0.
                const qsizetype chunk =
                    std::min<qsizetype>({qsizetype(allowed - sent), Audio.size() - position,
                                         qsizetype(4096)});
                if (!sink.write(Audio.constData() + position, size_t(chunk)))
                    return false;
                sent += chunk;
                position = (position + chunk) % Audio.size();
                return true;
            },
            [this](bool) { --FOpenAudioStreams; });
    });
}

std::vector<LocalServer::LoggedRequest> LocalServer::Requests() const
{
    std::lock_guard lock(FLock);
    return FLog;
}

int LocalServer::CountRequests(const std::string& Path) const
{
    std::lock_guard lock(FLock);
    int count = 0;
    for (const auto& entry : FLog)
        count += entry.Path == Path ? 1 : 0;
    return count;
}

void LocalServer::ClearLog()
{
    std::lock_guard lock(FLock);
    FLog.clear();
}

bool LocalServer::SleepUnlessStopped(int Ms) const
{
    using namespace std::chrono;
    // A wait of 50 ms sleeps about 20, 20 and 10 ms, so a stop is noticed within about 20 ms. If
    // the end passes between the check and the sleep, the negative duration returns at once.
    const auto end = steady_clock::now() + milliseconds(Ms);
    while (steady_clock::now() < end) {
        if (FStopping)
            return false;
        std::this_thread::sleep_for(std::min<steady_clock::duration>(milliseconds(20),
                                                                     end - steady_clock::now()));
    }
    // With Ms at 0 or below the loop is skipped and only the flag decides.
    return !FStopping;
}

QByteArray TestAudioLoop()
{
    QFile file(QStringLiteral(TOLVANE_SOURCE_DIR "/demo/audio/tolvane-loop.mp3"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the demo audio loop is missing");
    return file.readAll();
}

NeverAcceptingServer::NeverAcceptingServer()
{
    FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (FListener < 0 || ::bind(FListener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(FListener, 0) != 0 ||
        ::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("NeverAcceptingServer: no listening socket");
    FPort = ntohs(address.sin_port);
    // A backlog of 0 still queues a connection or two; these take the places,
    // so the system drops every later attempt.
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, since a filler whose attempt is dropped would otherwise hang this
        // constructor. The result of connect is ignored because "in progress" is expected.
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (filler < 0)
            break;
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        FFillers.push_back(filler);
    }
    // The first filler's handshake completes at once (it takes the queue's
    // place); wait for that, not for the others, whose attempts are dropped.
    if (!FFillers.empty()) {
        pollfd ready{FFillers.front(), POLLOUT, 0};
        ::poll(&ready, 1, 2000);
    }
}

NeverAcceptingServer::~NeverAcceptingServer()
{
    for (int filler : FFillers)
        ::close(filler);
    if (FListener >= 0)
        ::close(FListener);
}

QString NeverAcceptingServer::URL(const std::string& Path) const
{
    // Path is appended as it is, so it must bring its own leading slash.
    return QStringLiteral("http://127.0.0.1:%1").arg(FPort) + QString::fromStdString(Path);
}
