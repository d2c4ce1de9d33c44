// What is on air, measured on 127.0.0.1: the image loader over 200 queued
// pictures (100 addresses, each queued twice) beside curl fetching the same 100
// addresses one after another on one connection, and how long one now-playing
// poll holds the UI thread. See bench/README.md.
#include "bench/support/bench_support.h"
#include "tests/support/event_loop_wait.h"
#include "tests/support/local_server.h"
#include "tests/support/stall_meter.h"
#include "ui/main/Unit1.h"
#include "platform/images/picture_decoder.h"

#include <httplib.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <clocale>
#include <cstdio>
#include <vector>

namespace {

constexpr int DistinctPictures = 100;
constexpr int QueuedPictures = 200;
constexpr int Polls = 50;

// A tile picture as a station serves it: 256 x 256 PNG of a photo-like texture.
QByteArray TilePicture(int Seed)
{
    QImage picture(256, 256, QImage::Format_RGB32);
    QRandomGenerator random(quint32(Seed) + 1);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int noise = int(random.bounded(24));
            picture.setPixel(x, y, qRgb((x + Seed * 7) % 200 + noise, (y * 2) % 200 + noise, (x + y) % 200 + noise));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

std::string PicturePath(int Index)
{
    return "/pictures/tile" + std::to_string(Index) + ".png";
}

struct Figures {
    double Min = 0, Median = 0, Max = 0;
};

Figures Summarise(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return {Values.front(), Values[Values.size() / 2], Values.back()};
}

void LoaderAgainstCurl(LocalServer& Server, const std::vector<QByteArray>& Pictures, int Runs)
{
    qint64 bytes = 0;
    for (const QByteArray& picture : Pictures)
        bytes += picture.size();
    std::printf("Image loader: %d queued pictures, %d distinct addresses, %.1f KB each on average\n",
                QueuedPictures, DistinctPictures, double(bytes) / DistinctPictures / 1024);

    std::vector<double> loaderMs, stallMs, handOverMs;
    int requests = 0;
    for (int run = 0; run < 2 * Runs; ++run) {
        // Every other run queues only "default" entries: no download, no
        // decoding, only the copies and the hand-overs to the UI thread.
        const bool handOversOnly = run % 2 == 1;
        TForm1 form;
        form.StartupTimer->SetEnabled(false);
        for (int i = 0; i < QueuedPictures; ++i)
            form.ImageLoadQueue.Add(handOversOnly ? QStringLiteral("default") : Server.URL(PicturePath(i % DistinctPictures)),
                                    new TBitmap(&form));
        Server.ClearLog();

        QElapsedTimer clock;
        clock.start();
        // The UI thread's longest wait between two turns of its event loop
        // while the loader runs: what the listener would feel.
        TStallMeter stalls(1);
        form.ProcessImageList();
        if (!RunEventLoopUntil([&] { return !form.Loading.Up(); }, 60000)) {
            std::printf("the loader did not finish\n");
            return;
        }
        stalls.Stop();
        const double longestStall = stalls.LongestMs();
        form.Work.ImageLoaderThreads.CancelAndJoin();
        if (handOversOnly) {
            handOverMs.push_back(clock.nsecsElapsed() / 1e6);
            continue;
        }
        loaderMs.push_back(clock.nsecsElapsed() / 1e6);
        stallMs.push_back(longestStall);
        requests = int(Server.Requests().size());
    }
    const Figures loader = Summarise(loaderMs);
    const Figures stall = Summarise(stallMs);
    std::printf("  loader, %d runs: min %.1f ms, median %.1f ms, max %.1f ms; %d requests per run\n", Runs,
                loader.Min, loader.Median, loader.Max, requests);
    std::printf("  longest UI-thread stall while it ran: median %.1f ms, max %.1f ms\n", stall.Median, stall.Max);

    std::printf("  of which the %d copies and hand-overs to the UI thread (%d \"default\" entries): median %.1f ms\n",
                QueuedPictures, QueuedPictures, Summarise(handOverMs).Median);

    // The loader's work without the window, to apportion its time: downloads
    // alone on one request object (one connection), decoding alone, and both
    // on one thread as the loader does them but without the hand-overs.
    TNetHTTPClient client;
    TNetHTTPRequest request(client);
    std::vector<double> downloadMs, decodeMs, bothMs;
    for (int run = 0; run < Runs; ++run) {
        QByteArray body;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < DistinctPictures; ++i)
            request.Get(Server.URL(PicturePath(i)), body);
        downloadMs.push_back(clock.nsecsElapsed() / 1e6);

        clock.restart();
        for (const QByteArray& picture : Pictures)
            DecodePicture(picture);
        decodeMs.push_back(clock.nsecsElapsed() / 1e6);

        clock.restart();
        std::thread loaderLike([&] {
            QByteArray picture;
            for (int i = 0; i < DistinctPictures; ++i) {
                request.Get(Server.URL(PicturePath(i)), picture);
                DecodePicture(picture);
            }
        });
        loaderLike.join();
        bothMs.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::printf("  the %d distinct pictures without the window (medians): downloading %.1f ms (TNetHTTPRequest, one "
                "connection), decoding %.1f ms, both on one thread %.1f ms\n",
                DistinctPictures, Summarise(downloadMs).Median, Summarise(decodeMs).Median,
                Summarise(bothMs).Median);

    // curl: the same distinct addresses, one after another, on one connection.
    QStringList arguments{QStringLiteral("--silent"), QStringLiteral("--show-error"),
                          QStringLiteral("--user-agent"), QStringLiteral("TolvaneRadioPlayer/1.1")};
    for (int i = 0; i < DistinctPictures; ++i)
        arguments << QStringLiteral("--output") << QStringLiteral("/dev/null") << Server.URL(PicturePath(i));
    std::vector<double> curlMs;
    for (int run = 0; run < Runs; ++run) {
        QProcess curl;
        QElapsedTimer clock;
        clock.start();
        curl.start(QStringLiteral("curl"), arguments);
        if (!curl.waitForFinished(60000) || curl.exitCode() != 0) {
            std::printf("  curl failed: %s\n", curl.readAllStandardError().constData());
            return;
        }
        curlMs.push_back(clock.nsecsElapsed() / 1e6);
    }
    const Figures curl = Summarise(curlMs);
    std::printf("  curl, %d addresses on one connection, %d runs (process start included): "
                "min %.1f ms, median %.1f ms, max %.1f ms\n",
                DistinctPictures, Runs, curl.Min, curl.Median, curl.Max);
    std::printf("  loader / curl (medians): %.2f\n", loader.Median / curl.Median);
}

// The now-playing document, a new line every other fetch, as the label, the
// picture timer and the notification would see a changing programme.
httplib::Server::Handler NowPlayingDocument()
{
    return [fetches = std::make_shared<std::atomic<int>>(0)](const httplib::Request&, httplib::Response& response) {
        const std::string line = "Programme " + std::to_string((*fetches)++ / 2);
        response.set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nowplaying><LIVETEXT>" + line +
                                 "</LIVETEXT><LIVEURL>http://127.0.0.1:9/now.png</LIVEURL></nowplaying>",
                             "text/xml; charset=utf-8");
    };
}

// A document server that sends each answer at once (TCP_NODELAY), as a web
// server does; cpp-httplib's default leaves Nagle's algorithm on, which holds
// the body of a small answer back until the client's delayed ACK (~40 ms).
class PromptServer {
public:
    PromptServer()
    {
        FServer.set_tcp_nodelay(true);
        FServer.Get("/nowplaying.xml", NowPlayingDocument());
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
        while (!FServer.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PromptServer()
    {
        FServer.stop();
        FThread.join();
    }
    QString URL() const { return QStringLiteral("http://127.0.0.1:%1/nowplaying.xml").arg(FPort); }

private:
    httplib::Server FServer;
    int FPort = 0;
    std::thread FThread;
};

void PrintPolls(const char* Name, const std::vector<double>& Milliseconds)
{
    const Figures figures = Summarise(Milliseconds);
    std::printf("  %s: min %.2f ms, median %.2f ms, max %.2f ms\n", Name, figures.Min, figures.Median, figures.Max);
}

void NowPlayingPoll(LocalServer& Server)
{
    Server.ServeEndlessAudio("/stream.mp3", TestAudioLoop(), 12000);
    Server.On("/nowplaying.xml", NowPlayingDocument());
    PromptServer prompt;

    TForm1 form;
    form.StartupTimer->SetEnabled(false);
    form.Loading.Finish();
    form.MediaPlayer1->SetFileName(Server.URL("/stream.mp3"));
    form.MediaPlayer1->Play();
    if (form.MediaPlayer1->State() != TMediaState::Playing) {
        std::printf("the stream did not play\n");
        return;
    }
    std::printf("Now-playing poll while playing, %d polls each: how long MetaDataTimerTimer holds the UI thread\n",
                Polls);
    const struct {
        const char* Name;
        QString URL;
    } feeds[] = {
        {"from the test server (cpp-httplib, Nagle on)", Server.URL("/nowplaying.xml")},
        {"from a server that sends at once (TCP_NODELAY)", prompt.URL()},
    };
    for (const auto& feed : feeds) {
        form.Station.MetaDataURL = feed.URL;
        std::vector<double> blocked;
        for (int i = 0; i < Polls; ++i) {
            QElapsedTimer clock;
            clock.start();
            form.MetaDataTimerTimer(nullptr);
            // The UI thread's part: the fetch itself runs on its own thread.
            blocked.push_back(clock.nsecsElapsed() / 1e6);
            RunEventLoopUntil([&] { return form.Work.NowPlayingPolls.Running() == 0; }, 20000);
        }
        PrintPolls(feed.Name, blocked);

        // curl fetching the same document as many times on one connection.
        QStringList arguments{QStringLiteral("--silent"), QStringLiteral("--show-error")};
        for (int i = 0; i < Polls; ++i)
            arguments << QStringLiteral("--output") << QStringLiteral("/dev/null") << feed.URL;
        QProcess curl;
        QElapsedTimer clock;
        clock.start();
        curl.start(QStringLiteral("curl"), arguments);
        curl.waitForFinished(60000);
        std::printf("    curl, the same %d fetches on one connection: %.2f ms each on average (process start "
                    "included)\n",
                    Polls, clock.nsecsElapsed() / 1e6 / Polls);
    }
    std::printf("  last line shown: \"%s\"\n", qPrintable(form.MetaData->Text()));
}

// A now-playing answer that drips in (four bytes a second, never silent long
// enough for the response time-out) at the window's own bound: when the poll
// gives up, what it kept, and whether the next tick polls again. A server of
// its own: the shared one's workers may still hold the keep-alive connections
// of the runs before, and a request queued behind them meets the response
// time-out instead.
void DrippingPoll()
{
    LocalServer Server;
    Server.ServeEndlessAudio("/stream.mp3", TestAudioLoop(), 12000);
    Server.ServeText("/steady.xml", "<nowplaying><LIVETEXT>Steady line</LIVETEXT><LIVEURL></LIVEURL></nowplaying>");
    // Not as text, which the server would gzip and hold back: every byte goes out.
    Server.ServeTrickle("/dripping.xml", "<nowplaying><LIVETEXT>Dripping line</LIVETEXT><LIVEURL></LIVEURL></nowplaying>",
                        4);
    TForm1 form;
    form.StartupTimer->SetEnabled(false);
    form.Loading.Finish();
    form.MediaPlayer1->SetFileName(Server.URL("/stream.mp3"));
    form.MediaPlayer1->Play();
    if (form.MediaPlayer1->State() != TMediaState::Playing) {
        std::printf("the stream did not play\n");
        return;
    }
    form.Station.MetaDataURL = Server.URL("/steady.xml");
    form.MetaDataTimerTimer(nullptr);
    RunEventLoopUntil([&] { return form.Work.NowPlayingPolls.Running() == 0; }, 20000);

    form.Station.MetaDataURL = Server.URL("/dripping.xml");
    QElapsedTimer clock;
    clock.start();
    form.MetaDataTimerTimer(nullptr);
    const bool ended = RunEventLoopUntil([&] { return form.Work.NowPlayingPolls.Running() == 0; }, 120000);
    const double pollMs = clock.nsecsElapsed() / 1e6;
    form.MetaDataTimerTimer(nullptr);   // the next tick: a poll of its own, or none while one is on its way
    const bool polledAgain = ended && form.Work.NowPlayingPolls.Running() > 0;
    form.Work.NowPlayingPolls.CancelAndJoin();
    std::printf("A now-playing answer dripping at 4 bytes a second (bound %d ms, tick %d ms): the poll failed after "
                "%.0f ms, the line shown is \"%s\", the next tick %s\n",
                form.Options.NowPlayingPollTimeout, form.MetaDataTimer->Interval(), pollMs,
                qPrintable(form.MetaData->Text()), polledAgain ? "polled again" : "found the poll still on its way");
}

}   // namespace

int main(int argc, char** argv)
{
    UseHeadlessDefaults();
    InitHTTPGlobal();
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    LocalServer server;
    std::vector<QByteArray> pictures;
    for (int i = 0; i < DistinctPictures; ++i) {
        pictures.push_back(TilePicture(i));
        server.ServeText(PicturePath(i), pictures.back(), "image/png");
    }
    LoaderAgainstCurl(server, pictures, runs);
    NowPlayingPoll(server);
    DrippingPoll();
    return 0;
}
