// The media player with the real GStreamer and the null audio output, against
// local servers: opening, playing, stopping, playlists, addresses that fail,
// streams lost for good, TLS checks, and destruction while another thread opens.
#include "platform/media/media_player.h"
#include "tests/support/local_server.h"
#include "tests/support/log_capture.h"
#include "tests/support/raw_answer_server.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/silent_listener.h"
#include "tests/support/tls_servers.h"

#include <httplib.h>

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int StreamBytesPerSecond = 12000;   // the demo loop: 96 kbit/s MP3

// How far past the open bound a failing open may end: the stop it sends and
// the thread switch, on a busy machine.
constexpr int OpenBoundMs = int(TMediaPlayer::OpenTimeout.count()) + 2000;

// An address on 127.0.0.1 whose port refuses every connection: a server
// was there a moment ago and has stopped.
QString RefusedAddress(const char* Path)
{
    LocalServer gone;
    const int port = gone.Port();
    gone.Stop();
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(Path));
}

const char* StateName(TMediaState State)
{
    switch (State) {
    case TMediaState::Unavailable: return "Unavailable";
    case TMediaState::Playing: return "Playing";
    case TMediaState::Stopped: return "Stopped";
    }
    return "?";
}

// SetFileName on its own thread, timed, so the test thread can watch State
// meanwhile. Join() before the player goes.
class TBackgroundOpen {
public:
    TBackgroundOpen(TMediaPlayer& Player, QString Address)
    {
        FThread = std::thread([this, &Player, Address] {
            QElapsedTimer timer;
            timer.start();
            Player.SetFileName(Address);
            FElapsedMs = timer.elapsed();
            FDone = true;
        });
    }
    ~TBackgroundOpen() { Join(); }
    void Join()
    {
        if (FThread.joinable())
            FThread.join();
    }
    bool Done() const { return FDone.load(); }
    qint64 ElapsedMs() const { return FElapsedMs.load(); }

private:
    std::atomic<bool> FDone{false};
    std::atomic<qint64> FElapsedMs{0};
    std::thread FThread;
};

class MediaPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Server.ServeEndlessAudio("/stream", TestAudioLoop(), StreamBytesPerSecond);
    }

    // Opens and plays, as the start-up thread does, and reads State at once.
    void OpenAndPlay(TMediaPlayer& Player, const QString& Address)
    {
        Player.SetFileName(Address);
        ASSERT_EQ(Player.State(), TMediaState::Stopped) << "opened and waiting for Play";
        Player.Play();
        ASSERT_EQ(Player.State(), TMediaState::Playing);
    }

    // True while State stays Playing for Ms: the stream does not stop by itself.
    static bool KeepsPlaying(const TMediaPlayer& Player, int Ms)
    {
        return !QTest::qWaitFor([&] { return Player.State() != TMediaState::Playing; }, Ms);
    }

    LocalServer Server;
};

TEST_F(MediaPlayerTest, OpensPausedPlaysAndStopsTheTransfer)
{
    TMediaPlayer player;
    EXPECT_EQ(player.State(), TMediaState::Unavailable);
    EXPECT_TRUE(player.FileName().isEmpty());

    QElapsedTimer timer;
    timer.start();
    const QString address = Server.URL("/stream");
    player.SetFileName(address);
    EXPECT_LT(timer.elapsed(), 5000 * SanitizerSlowdown) << "a local stream opens quickly";
    EXPECT_EQ(player.FileName(), address);
    EXPECT_EQ(player.State(), TMediaState::Stopped) << "opened, paused until Play";

    player.Play();
    EXPECT_EQ(player.State(), TMediaState::Playing) << "Playing as soon as Play returns";
    player.Play();   // playing already: nothing changes
    EXPECT_EQ(player.State(), TMediaState::Playing);
    EXPECT_TRUE(KeepsPlaying(player, 3000));
    EXPECT_EQ(Server.CountRequests("/stream"), 1);
    for (const auto& request : Server.Requests())
        EXPECT_EQ(request.UserAgent, "TolvaneRadioPlayer/1.1") << "the stream is fetched as the player";

    player.Stop();
    EXPECT_EQ(player.State(), TMediaState::Stopped);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server.OpenAudioStreams() == 0; }, 3000))
        << "the stopped stream is no longer downloading";
    EXPECT_EQ(player.FileName(), address) << "the address stays for the next Play";

    // A phone call's end plays a stopped player again: it opens the address anew.
    player.Play();
    EXPECT_EQ(player.State(), TMediaState::Playing);
    EXPECT_EQ(Server.CountRequests("/stream"), 2);
    EXPECT_TRUE(KeepsPlaying(player, 1000));

    // A call that ends the moment it began: the stop still on its way to
    // the core must not unload the stream opened right after it.
    player.Stop();
    player.Play();
    EXPECT_EQ(player.State(), TMediaState::Playing);
    EXPECT_TRUE(KeepsPlaying(player, 1000));
}

TEST_F(MediaPlayerTest, AddressesThatCannotBePlayedFailInBoundedTimeWithoutPlaying)
{
    const QString refused = RefusedAddress("/stream");
    const QString localAudio = QStringLiteral("file://" TOLVANE_SOURCE_DIR "/demo/audio/tolvane-loop.mp3");

    Server.ServeText("/page.html", "<html><head><title>Radio</title></head><body>Not audio</body></html>",
                     "text/html");
    Server.ServeText("/to-local.m3u", (localAudio + "\n").toUtf8(), "audio/x-mpegurl");
    Server.ServeText("/to-ftp.pls",
                     "[playlist]\nFile1=ftp://127.0.0.1/stream.mp3\nNumberOfEntries=1\nVersion=2\n",
                     "audio/x-scpls");
    Server.ServeText("/empty.m3u", "#EXTM3U\n", "audio/x-mpegurl");
    const auto redirectTo = [this](const std::string& Path, const QString& Target) {
        Server.On(Path, [Target](const httplib::Request&, httplib::Response& Response) {
            Response.status = 302;
            Response.set_header("Location", Target.toStdString());
        });
    };
    // An HLS playlist is read by libavformat, which fetches its segments itself.
    Server.ServeText("/local-segments.m3u8",
                     ("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:20\n#EXT-X-MEDIA-SEQUENCE:0\n"
                      "#EXTINF:16.0,\n" + localAudio + "\n#EXT-X-ENDLIST\n").toUtf8(),
                     "application/vnd.apple.mpegurl");
    redirectTo("/to-local", localAudio);
    redirectTo("/to-ftp", QStringLiteral("ftp://127.0.0.1:%1/stream").arg(Server.Port()));
    Server.ServeDelayed("/silent", "", 60000);    // takes the request, never answers
    Server.ServeStalled("/stalled", 60000);       // answers one byte, then nothing

    struct TRow {
        const char* Name;
        QString Address;
        int BoundMs;
    };
    const std::vector<TRow> rows = {
        {"a local file", localAudio, 500},
        {"a local path without scheme", QStringLiteral(TOLVANE_SOURCE_DIR "/demo/audio/tolvane-loop.mp3"), 500},
        {"ftp", QStringLiteral("ftp://127.0.0.1:%1/stream").arg(Server.Port()), 500},
        {"a blank before the scheme", " " + Server.URL("/stream"), 500},
        {"no address", QString(), 500},
        {"404", Server.URL("/missing.mp3"), 5000},
        {"refused connection", refused, 5000},
        {"an HTML page", Server.URL("/page.html"), 5000},
        {"a playlist naming a local file", Server.URL("/to-local.m3u"), 5000},
        {"a playlist naming ftp", Server.URL("/to-ftp.pls"), 5000},
        {"an empty playlist", Server.URL("/empty.m3u"), 5000},
        {"an HLS playlist with local segments", Server.URL("/local-segments.m3u8"), 5000},
        {"a redirect to a local file", Server.URL("/to-local"), 5000},
        {"a redirect to ftp", Server.URL("/to-ftp"), 5000},
        {"a server that never answers", Server.URL("/silent"), OpenBoundMs},
        {"a server that stalls after the headers", Server.URL("/stalled"), OpenBoundMs},
    };

    // All rows at once, each on its own thread with its own player, so the slow
    // rows cost their time once; meanwhile State is watched on this thread.
    std::vector<std::unique_ptr<TMediaPlayer>> players;
    std::vector<std::unique_ptr<TBackgroundOpen>> opens;
    for (const TRow& row : rows) {
        players.push_back(std::make_unique<TMediaPlayer>());
        opens.push_back(std::make_unique<TBackgroundOpen>(*players.back(), row.Address));
    }
    std::vector<bool> everPlaying(rows.size(), false);
    const bool allDone = QTest::qWaitFor(
        [&] {
            bool done = true;
            for (size_t i = 0; i < rows.size(); ++i) {
                everPlaying[i] = everPlaying[i] || players[i]->State() == TMediaState::Playing;
                done = done && opens[i]->Done();
            }
            return done;
        },
        OpenBoundMs + 5000);
    EXPECT_TRUE(allDone) << "every open returns";

    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].Name);
        opens[i]->Join();
        TMediaPlayer& player = *players[i];
        EXPECT_LE(opens[i]->ElapsedMs(), rows[i].BoundMs * SanitizerSlowdown);
        EXPECT_FALSE(everPlaying[i]);
        EXPECT_EQ(player.State(), TMediaState::Unavailable) << StateName(player.State());
        EXPECT_EQ(player.FileName(), rows[i].Address);
        // The start-up thread plays right after a failed open: that must not
        // try again (and block again), and never plays.
        QElapsedTimer timer;
        timer.start();
        player.Play();
        EXPECT_LT(timer.elapsed(), 200 * SanitizerSlowdown);
        EXPECT_EQ(player.State(), TMediaState::Unavailable);
    }
}

TEST_F(MediaPlayerTest, AudioOutputThatCannotStartFailsTheOpen)
{
    // The stream may arrive before the audio output is found not to start:
    // the open must wait for the output. ALSA with an empty configuration has
    // no device on any machine.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile config(dir.filePath("asound.conf"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.close();
    const QByteArray outputBefore = qgetenv("TOLVANE_AUDIO_OUTPUT");
    qputenv("TOLVANE_AUDIO_OUTPUT", "alsa");
    qputenv("ALSA_CONFIG_PATH", config.fileName().toLocal8Bit());
    {
        TMediaPlayer player;
        player.SetFileName(Server.URL("/stream"));
        EXPECT_EQ(player.State(), TMediaState::Unavailable) << StateName(player.State());
        player.Play();
        EXPECT_EQ(player.State(), TMediaState::Unavailable);
    }
    qputenv("TOLVANE_AUDIO_OUTPUT", outputBefore);
    qunsetenv("ALSA_CONFIG_PATH");
}

TEST_F(MediaPlayerTest, PlaylistsAreFollowedToTheStream)
{
    const QString stream = Server.URL("/stream");
    struct TRow {
        const char* Name;
        std::string Path;
        QByteArray Body;
        std::string ContentType;
    };
    const std::vector<TRow> rows = {
        {"pls", "/listen.pls",
         ("[playlist]\nNumberOfEntries=1\nFile1=" + stream + "\nTitle1=Tolvane Radio\nLength1=-1\nVersion=2\n")
             .toUtf8(),
         "audio/x-scpls"},
        {"m3u", "/listen.m3u", ("#EXTM3U\n#EXTINF:-1,Tolvane Radio\n" + stream + "\n").toUtf8(),
         "audio/x-mpegurl"},
        {"m3u served as text", "/listen-plain.m3u", (stream + "\n").toUtf8(), "text/plain"},
        // As icecast serves its own /live.ogg.xspf.
        {"icecast's xspf", "/listen.xspf",
         ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist xmlns=\"http://xspf.org/ns/0/\" version=\"1\">\n"
          "  <title/>\n  <creator/>\n  <trackList>\n    <track>\n      <location>" + stream +
          "</location>\n      <title>Tolvane Radio</title>\n      <annotation>Stream Title: Tolvane\n"
          "Bitrate: 96</annotation>\n    </track>\n  </trackList>\n</playlist>\n")
             .toUtf8(),
         "application/xspf+xml"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        Server.ServeText(row.Path, row.Body, row.ContentType);
        const int streamRequestsBefore = Server.CountRequests("/stream");
        TMediaPlayer player;
        OpenAndPlay(player, Server.URL(row.Path));
        EXPECT_EQ(player.FileName(), Server.URL(row.Path));
        EXPECT_EQ(Server.CountRequests("/stream"), streamRequestsBefore + 1);
        // The back end names the entry it followed and plays.
        const TMediaPlayer::TStreamFormat format = player.StreamFormat();
        EXPECT_EQ(format.Address, stream);
        EXPECT_EQ(format.Playlist, QStringList{stream});
        EXPECT_TRUE(KeepsPlaying(player, 1000));
    }
}

// Playlists that lead back to themselves, or nest without end: the open
// fails at once, in bounded time, having asked for each playlist once, and
// the log says why.
TEST_F(MediaPlayerTest, PlaylistsThatLeadBackToThemselvesFailTheOpenAfterOneRequestEach)
{
    const auto serve = [this](const std::string& Path, const QString& Body, const std::string& Type) {
        Server.ServeText(Path, Body.toUtf8(), Type);
    };
    serve("/self.m3u", "#EXTM3U\n" + Server.URL("/self.m3u") + "\n", "audio/x-mpegurl");
    serve("/twice.pls",
          "[playlist]\nNumberOfEntries=2\nFile1=" + Server.URL("/twice.pls") + "\nFile2=twice.pls\nVersion=2\n",
          "audio/x-scpls");
    serve("/a.m3u", Server.URL("/b.pls") + "\n", "audio/x-mpegurl");
    serve("/b.pls", "[playlist]\nFile1=" + Server.URL("/a.m3u") + "\n", "audio/x-scpls");
    // Through a redirect: the playlist names the address it was moved from.
    Server.On("/moved.m3u", [](const httplib::Request&, httplib::Response& Response) {
        Response.set_redirect("/moved-to.m3u");
    });
    serve("/moved-to.m3u", Server.URL("/moved.m3u") + "\n" + Server.URL("/stream") + "\n", "audio/x-mpegurl");
    for (int level = 0; level < 8; ++level)
        serve("/deep" + std::to_string(level) + ".m3u", Server.URL("/deep" + std::to_string(level + 1) + ".m3u") + "\n",
              "audio/x-mpegurl");

    struct TRow {
        const char* Name;
        std::string Opened;
        std::vector<std::string> Asked;   // each asked exactly once
        TStreamFailure Failure;
        const char* Logged;
    };
    const std::vector<TRow> rows = {
        {"an m3u naming itself", "/self.m3u", {"/self.m3u"}, TStreamFailure::PlaylistLoop, "leads back to itself"},
        {"a pls naming itself twice", "/twice.pls", {"/twice.pls"}, TStreamFailure::PlaylistLoop,
         "leads back to itself"},
        {"a.m3u to b.pls to a.m3u", "/a.m3u", {"/a.m3u", "/b.pls"}, TStreamFailure::PlaylistLoop,
         "leads back to itself"},
        {"a playlist naming where it was moved from", "/moved.m3u", {"/moved.m3u", "/moved-to.m3u"},
         TStreamFailure::PlaylistLoop, "leads back to itself"},
        {"playlists nested deeper than followed", "/deep0.m3u", {"/deep0.m3u", "/deep4.m3u"}, TStreamFailure::TooDeep,
         "nested deeper"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        Server.ClearLog();
        TLogCapture log("tolvane.media");
        TMediaPlayer player;
        QElapsedTimer timer;
        timer.start();
        player.SetFileName(Server.URL(row.Opened));
        EXPECT_LT(timer.elapsed(), 3000 * SanitizerSlowdown);
        EXPECT_EQ(player.State(), TMediaState::Unavailable) << StateName(player.State());
        for (const std::string& path : row.Asked)
            EXPECT_EQ(Server.CountRequests(path), 1) << path;
        EXPECT_EQ(Server.CountRequests("/stream"), 0) << "nothing after the loop is tried";
        EXPECT_EQ(player.LastOpen().Failure, row.Failure) << player.LastOpen().Reason.toStdString();
        EXPECT_FALSE(player.LastOpen().Opened);
        EXPECT_TRUE(log.AnyContains({QStringLiteral("Could not open"), QString::fromLatin1(row.Logged)}))
            << log.Messages().join(u'\n').toStdString();
        // The start-up thread's Play after the failed open asks nothing more.
        player.Play();
        EXPECT_EQ(player.State(), TMediaState::Unavailable);
    }
    EXPECT_LE(Server.Requests().size(), 6u);
}

// Every address an open asks for is reported in order with its answer: the
// reason of each that failed, where a redirect ended, and the log names them.
TEST_F(MediaPlayerTest, EachAddressTriedIsReportedWithItsReason)
{
    const QString refused = RefusedAddress("/live.mp3");
    // icecast's own words for a wrong listener password
    TRawAnswerServer icecast("HTTP/1.0 401 Authentication Required\r\nServer: Icecast 2.4.4\r\n"
                             "WWW-Authenticate: Basic realm=\"Icecast2 Server\"\r\nContent-Type: text/html\r\n"
                             "\r\nYou need to authenticate\r\n");
    Server.ServeText("/gateway.mp3", "bad gateway", "text/html", 502);
    Server.ServeText("/page.html", "<html><body>Listen live!</body></html>", "text/html");
    Server.On("/moved.mp3", [](const httplib::Request&, httplib::Response& Response) {
        Response.set_redirect("/stream");
    });
    const QString withPassword = icecast.URL("/locked.mp3").replace(QStringLiteral("//"), QStringLiteral("//listener:hunter2@"));
    Server.ServeText("/mixed.pls",
                     ("[playlist]\nFile1=" + withPassword + "\nFile2=" + Server.URL("/missing.mp3") + "\nFile3=" +
                      refused + "\nFile4=" + Server.URL("/gateway.mp3") + "\nFile5=" + Server.URL("/page.html") +
                      "\nFile6=" + Server.URL("/moved.mp3") + "\n")
                         .toUtf8(),
                     "audio/x-scpls");

    TLogCapture log("tolvane.media");
    TMediaPlayer player;
    OpenAndPlay(player, Server.URL("/mixed.pls"));
    const TOpenReport report = player.LastOpen();
    EXPECT_TRUE(report.Opened);
    struct TExpected {
        QString Address;
        int Status;
        TStreamFailure Failure;
        QString Reason;
    };
    const std::vector<TExpected> expected = {
        {Server.URL("/mixed.pls"), 200, TStreamFailure::None, {}},
        {withPassword, 401, TStreamFailure::HttpStatus, "HTTP 401 Authentication Required"},
        {Server.URL("/missing.mp3"), 404, TStreamFailure::HttpStatus, "HTTP 404 Not Found"},
        {refused, 0, TStreamFailure::Refused, "connection refused"},
        {Server.URL("/gateway.mp3"), 502, TStreamFailure::HttpStatus, "HTTP 502 Bad Gateway"},
        {Server.URL("/page.html"), 200, TStreamFailure::NotAudio, "not audio (text/html)"},
        {Server.URL("/moved.mp3"), 200, TStreamFailure::None, {}},
    };
    ASSERT_EQ(report.Tried.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].Address.toStdString());
        EXPECT_EQ(report.Tried[i].Address, expected[i].Address);
        EXPECT_EQ(report.Tried[i].StatusCode, expected[i].Status);
        EXPECT_EQ(report.Tried[i].Failure, expected[i].Failure);
        EXPECT_EQ(report.Tried[i].Reason, expected[i].Reason);
        EXPECT_EQ(report.Tried[i].Depth, i == 0 ? 0 : 1);
        if (!expected[i].Reason.isEmpty()) {
            EXPECT_TRUE(log.AnyContains({expected[i].Reason})) << log.Messages().join(u'\n').toStdString();
        }
    }
    EXPECT_TRUE(report.Tried.front().Playlist);
    EXPECT_EQ(report.Tried.back().RedirectedTo, Server.URL("/stream")) << "where the redirect ended";
    for (const QString& line : log.Messages())
        EXPECT_FALSE(line.contains(QLatin1String("hunter2"))) << line.toStdString();
}

// How a station may send a playlist: its length given (and ranges served), or
// not given, in chunks or up to the connection's close. Without a length the
// end of the playlist looks like a drop to a reader that reconnects.
struct TPlaylistServing {
    const char* Name;
    void (*Serve)(LocalServer& Server, const std::string& Path, const QByteArray& Body);
};

const TPlaylistServing PlaylistServings[] = {
    {"with its length",
     [](LocalServer& Server, const std::string& Path, const QByteArray& Body) {
         Server.ServeText(Path, Body, "audio/x-mpegurl");
     }},
    {"in chunks",
     [](LocalServer& Server, const std::string& Path, const QByteArray& Body) {
         Server.On(Path, [Body](const httplib::Request&, httplib::Response& Response) {
             Response.set_chunked_content_provider("audio/x-mpegurl", [Body](std::size_t, httplib::DataSink& Sink) {
                 Sink.write(Body.constData(), std::size_t(Body.size()));
                 Sink.done();
                 return true;
             });
         });
     }},
    {"up to the close",
     [](LocalServer& Server, const std::string& Path, const QByteArray& Body) {
         Server.On(Path, [Body](const httplib::Request&, httplib::Response& Response) {
             Response.set_content_provider("audio/x-mpegurl", [Body](std::size_t, httplib::DataSink& Sink) {
                 Sink.write(Body.constData(), std::size_t(Body.size()));
                 Sink.done();
                 return true;
             });
         });
     }},
};

// A playlist whose entries all fail: one refuses the connection, one answers
// 503. The open fetches the playlist once, tries each entry once and fails in
// a few seconds, however the playlist is served.
TEST_F(MediaPlayerTest, APlaylistIsFetchedOnceAndEachEntryTriedOncePerOpen)
{
    Server.ServeText("/unavailable.mp3", "Service Unavailable", "text/plain", 503);
    const QByteArray entries =
        QStringLiteral("%1\n%2\n").arg(RefusedAddress("/stream.mp3"), Server.URL("/unavailable.mp3")).toUtf8();
    for (const TPlaylistServing& serving : PlaylistServings) {
        SCOPED_TRACE(serving.Name);
        const std::string path = std::string("/refusing-") + std::to_string(&serving - PlaylistServings) + ".m3u";
        serving.Serve(Server, path, entries);
        const int entryRequestsBefore = Server.CountRequests("/unavailable.mp3");
        TMediaPlayer player;
        QElapsedTimer timer;
        timer.start();
        player.SetFileName(Server.URL(path));
        EXPECT_LE(timer.elapsed(), 5000 * SanitizerSlowdown);
        EXPECT_EQ(player.State(), TMediaState::Unavailable) << StateName(player.State());
        EXPECT_EQ(Server.CountRequests(path), 1);
        EXPECT_EQ(Server.CountRequests("/unavailable.mp3") - entryRequestsBefore, 1);
    }
}

// A stream reached through a playlist drops and does not come back: while the
// player tries to get it back, each round fetches the playlist once and tries
// its entry once, and the rounds are a pause apart.
TEST_F(MediaPlayerTest, GettingALostStreamBackAsksTheStationOnceARound)
{
    const QByteArray entries = (Server.URL("/stream") + "\n").toUtf8();
    for (const TPlaylistServing& serving : PlaylistServings) {
        SCOPED_TRACE(serving.Name);
        const std::string path = std::string("/listen-") + std::to_string(&serving - PlaylistServings) + ".m3u";
        serving.Serve(Server, path, entries);
        Server.ServeEndlessAudio("/stream", TestAudioLoop(), StreamBytesPerSecond);
        TMediaPlayer player;
        OpenAndPlay(player, Server.URL(path));
        ASSERT_TRUE(KeepsPlaying(player, 1500));
        ASSERT_EQ(Server.CountRequests(path), 1);
        const int streamRequestsBefore = Server.CountRequests("/stream");

        // Icecast while its source is away: the connection closes, then 404.
        Server.Remove("/stream");
        Server.DropAudioStreams();
        ASSERT_TRUE(QTest::qWaitFor([&] { return player.State() != TMediaState::Playing; },
                                    int(TMediaPlayer::BridgeBound.count()) + 15000));
        const int playlistRounds = Server.CountRequests(path) - 1;
        const int streamRequests = Server.CountRequests("/stream") - streamRequestsBefore;
        std::cout << "[          ] " << serving.Name << ": " << playlistRounds << " rounds, " << streamRequests
                  << " requests of the stream while it was lost\n";
        // A round, then a pause, for as long as the bound lasts.
        const int mostRounds = int(TMediaPlayer::BridgeBound / TMediaPlayer::ReconnectPause) + 1;
        EXPECT_GE(playlistRounds, 2) << "the player tried to get the stream back";
        EXPECT_LE(playlistRounds, mostRounds);
        // The bound may end the last round after its playlist and before its entry.
        EXPECT_LE(streamRequests, playlistRounds) << "each round tries the playlist's entry once";
        EXPECT_GE(streamRequests, playlistRounds - 1) << "each round tries the playlist's entry once";
    }
}

// The format as the back end reports it, for the station check: the demo loop
// is MP3, 44.1 kHz, one channel, 96 kbit/s.
TEST_F(MediaPlayerTest, ReportsTheFormatOfTheStreamThatPlays)
{
    TMediaPlayer player;
    EXPECT_EQ(player.StreamFormat().Codec, QString()) << "nothing is open";
    EXPECT_EQ(player.StreamFormat().BitRate, 0);

    const QString address = Server.URL("/stream");
    OpenAndPlay(player, address);
    // Measured over the packets received: it shows a moment after the start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.StreamFormat().BitRate > 0; }, 5000));
    const TMediaPlayer::TStreamFormat format = player.StreamFormat();
    EXPECT_EQ(format.Address, address);
    EXPECT_EQ(format.Playlist, QStringList{address});
    EXPECT_EQ(format.Codec, QStringLiteral("mp3"));
    EXPECT_EQ(format.SampleRate, 44100);
    EXPECT_EQ(format.Channels, 1);
    EXPECT_NEAR(double(format.BitRate), 96000.0, 4000.0);

    player.Stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.StreamFormat().Codec.isEmpty(); }, 2000))
        << "nothing is open after Stop";
}

// A stream lost for good: the audio already received is played out, State
// stays Playing while the player tries to get the stream back, and leaves it
// once nothing has come out for the bound, counted from when the audio ran out.
// Then, once the stream is back, Play opens it again (the watchdog's restart,
// a phone call's end).
struct TLossRow {
    const char* Name;
    void (*Lose)(LocalServer& Server);
    void (*Restore)(LocalServer& Server);
};

void PrintTo(const TLossRow& Row, std::ostream* Out)
{
    *Out << Row.Name;
}

class StreamLostForGood : public MediaPlayerTest, public ::testing::WithParamInterface<TLossRow> {};

TEST_P(StreamLostForGood, PlaysOutWhatArrivedThenLeavesPlayingAfterTheBound)
{
    TMediaPlayer player;
    OpenAndPlay(player, Server.URL("/stream"));
    ASSERT_TRUE(KeepsPlaying(player, 2000));

    using namespace std::chrono;
    const auto cut = steady_clock::now();
    const milliseconds playedAtCut = player.PlayedAudio();
    const int requestsAtCut = Server.CountRequests("/stream");
    GetParam().Lose(Server);

    // Watch the back end's position against the clock until State leaves Playing.
    milliseconds lastPlayed = playedAtCut;
    auto lastAdvance = cut;
    const bool left = QTest::qWaitFor(
        [&] {
            const milliseconds played = player.PlayedAudio();
            if (played > lastPlayed) {
                lastPlayed = played;
                lastAdvance = steady_clock::now();
            }
            return player.State() != TMediaState::Playing;
        },
        int(TMediaPlayer::BridgeBound.count()) + 15000);
    ASSERT_TRUE(left) << "still Playing long after the audio ran out";
    const auto leftAt = steady_clock::now();
    EXPECT_EQ(player.State(), TMediaState::Stopped) << "the address stays; Play opens it again";

    const auto playedOut = duration_cast<milliseconds>(lastPlayed - playedAtCut).count();
    const auto silentFor = duration_cast<milliseconds>(leftAt - lastAdvance).count();
    std::cout << "[          ] " << GetParam().Name << ": played " << playedOut
              << " ms after the cut, then left Playing after " << silentFor << " ms of silence\n";
    EXPECT_GE(playedOut, 1000) << "the audio received before the cut (a 2 s burst) is played";
    // The bound, give or take the sampling and a busy machine's event delivery.
    EXPECT_GE(silentFor, TMediaPlayer::BridgeBound.count() - 1000);
    EXPECT_LE(silentFor, TMediaPlayer::BridgeBound.count() + 3000);
    // Asked again once a round, a pause apart: not continually.
    EXPECT_LE(Server.CountRequests("/stream") - requestsAtCut,
              int(TMediaPlayer::BridgeBound / TMediaPlayer::ReconnectPause) + 1);

    GetParam().Restore(Server);
    player.Play();
    EXPECT_EQ(player.State(), TMediaState::Playing);
    EXPECT_TRUE(KeepsPlaying(player, 1000));
}

INSTANTIATE_TEST_SUITE_P(
    Losses, StreamLostForGood,
    ::testing::Values(TLossRow{"ServerGone", [](LocalServer& Server) { Server.Stop(); },
                               [](LocalServer& Server) { Server.Restart(); }},
                      // Icecast while a source is away: the connection closes, then 404.
                      TLossRow{"SourceGone",
                               [](LocalServer& Server) {
                                   Server.Remove("/stream");
                                   Server.DropAudioStreams();
                               },
                               [](LocalServer& Server) {
                                   Server.ServeEndlessAudio("/stream", TestAudioLoop(), StreamBytesPerSecond);
                               }},
                      // The connection stays open and nothing comes.
                      TLossRow{"Stalled", [](LocalServer& Server) { Server.SetAudioStalled(true); },
                               [](LocalServer& Server) { Server.SetAudioStalled(false); }}),
    [](const ::testing::TestParamInfo<TLossRow>& Info) { return std::string(Info.param.Name); });

TEST_F(MediaPlayerTest, EveryTlsConnectionChecksTheCertificateAndTheHostName)
{
    TOLVANE_SKIP_UNDER_THREAD_SANITIZER("openssl");
    TTlsServers tls;
    LocalServer& secure = tls.ThisHost;
    LocalServer& otherName = tls.AnotherHost;
    tls.OnBoth([](LocalServer& Each) { Each.ServeEndlessAudio("/stream", TestAudioLoop(), StreamBytesPerSecond); });
    const QString secureStream = secure.URL("/stream");
    Server.ServeText("/to-secure.m3u", (secureStream + "\n").toUtf8(), "audio/x-mpegurl");
    Server.On("/to-secure", [secureStream](const httplib::Request&, httplib::Response& Response) {
        Response.status = 302;
        Response.set_header("Location", secureStream.toStdString());
    });

    struct TRow {
        const char* Name;
        QString Address;
        bool TrustAuthority;
        bool Plays;
        QStringList Logged;   // words of the reason in the log, when it fails
    };
    const std::vector<TRow> rows = {
        {"trusted", secureStream, true, true, {}},
        {"a playlist naming a trusted stream", Server.URL("/to-secure.m3u"), true, true, {}},
        {"a redirect to a trusted stream", Server.URL("/to-secure"), true, true, {}},
        {"an authority the system does not know", secureStream, false, false, {QStringLiteral("certificate")}},
        {"a certificate for another host name", otherName.URL("/stream"), true, false,
         {QStringLiteral("host name")}},
        {"a playlist naming an untrusted stream", Server.URL("/to-secure.m3u"), false, false,
         {QStringLiteral("certificate")}},
        {"a redirect to an untrusted stream", Server.URL("/to-secure"), false, false,
         {QStringLiteral("certificate")}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TLogCapture log("tolvane.media");
        TMediaPlayer player;
        if (row.TrustAuthority)
            player.AddTrustedCA(tls.AuthorityPem());
        player.SetFileName(row.Address);
        player.Play();
        if (row.Plays) {
            EXPECT_EQ(player.State(), TMediaState::Playing);
            EXPECT_TRUE(KeepsPlaying(player, 1000));
            continue;
        }
        EXPECT_EQ(player.State(), TMediaState::Unavailable);
        EXPECT_TRUE(log.AnyContains(row.Logged)) << log.Messages().join(u'\n').toStdString();
    }
    EXPECT_EQ(otherName.CountRequests("/stream"), 0) << "nothing is asked of a server that is not who it says";
    for (const auto& request : secure.Requests())
        EXPECT_EQ(request.UserAgent, "TolvaneRadioPlayer/1.1");
}

TEST_F(MediaPlayerTest, NewAddressDiscardsTheOpenStream)
{
    TMediaPlayer player;
    OpenAndPlay(player, Server.URL("/stream"));
    ASSERT_EQ(Server.OpenAudioStreams(), 1);

    player.SetFileName(Server.URL("/missing.mp3"));
    EXPECT_EQ(player.State(), TMediaState::Unavailable);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server.OpenAudioStreams() == 0; }, 3000))
        << "the old stream is no longer downloading";

    OpenAndPlay(player, Server.URL("/stream"));
    EXPECT_TRUE(KeepsPlaying(player, 1000));
}

TEST_F(MediaPlayerTest, StopDuringAnOpenCancelsIt)
{
    Server.ServeDelayed("/silent", "", 60000);
    TMediaPlayer player;
    TBackgroundOpen open(player, Server.URL("/silent"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server.CountRequests("/silent") == 1; }, 5000));

    player.Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.Done(); }, 3000)) << "the open gives up at once";
    EXPECT_EQ(player.State(), TMediaState::Unavailable) << "nothing was opened";
    player.Play();
    EXPECT_EQ(player.State(), TMediaState::Unavailable);
}

TEST_F(MediaPlayerTest, DestroyingThePlayerNeverWaitsForTheNetwork)
{
    Server.ServeDelayed("/silent", "", 60000);
    struct TRow {
        const char* Name;
        std::string Path;
        bool PlayFirst;
    };
    const std::vector<TRow> rows = {
        {"while an open waits for a silent server", "/silent", false},
        {"while an open loads the stream", "/stream", false},
        {"while playing", "/stream", true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const int requestsBefore = Server.CountRequests(row.Path);
        auto player = std::make_unique<TMediaPlayer>();
        std::unique_ptr<TBackgroundOpen> open;
        if (row.PlayFirst) {
            OpenAndPlay(*player, Server.URL(row.Path));
        } else {
            open = std::make_unique<TBackgroundOpen>(*player, Server.URL(row.Path));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return Server.CountRequests(row.Path) > requestsBefore || open->Done(); }, 5000));
        }
        QElapsedTimer timer;
        timer.start();
        player.reset();   // waits for the open under way, which gives up
        EXPECT_LT(timer.elapsed(), 3000 * SanitizerSlowdown);
        if (open) {
            EXPECT_TRUE(open->Done()) << "the open returned before the player went";
            open->Join();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return Server.OpenAudioStreams() == 0; }, 3000));
    }
}

// Many players ended while an open waits inside each, with other calls made
// from a third thread while it waits: the open's end and the player's end
// meet at the same moment round after round, which is where an end that
// touches the player after letting it go would show (under the thread
// sanitizer at once, elsewhere as a crash now and then).
TEST_F(MediaPlayerTest, EndingPlayersWhileCallsAreInsideThemIsSafe)
{
    SilentListener listener;
    constexpr int Rounds = 25;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        const int connectionsBefore = listener.Connections();
        auto player = std::make_unique<TMediaPlayer>();
        TBackgroundOpen open(*player, listener.URL(QStringLiteral("/round-%1").arg(round)));
        std::atomic<bool> opening{true};
        std::thread caller([&] {
            // Each of these enters the player while the open holds it; a
            // Play while another thread opens returns at once.
            player->SetVolume(0.5);
            while (opening.load()) {
                player->Play();
                (void)player->State();
                (void)player->FileName();
            }
        });
        const bool waiting = QTest::qWaitFor([&] { return listener.Connections() > connectionsBefore; }, 5000);
        opening = false;
        caller.join();
        ASSERT_TRUE(waiting) << "the open never asked the server";
        EXPECT_FALSE(open.Done()) << "the open still waits for an answer";
        QElapsedTimer timer;
        timer.start();
        player.reset();
        EXPECT_LT(timer.elapsed(), 3000 * SanitizerSlowdown);
        EXPECT_TRUE(open.Done()) << "the open returned before the player went";
    }
}

}   // namespace
