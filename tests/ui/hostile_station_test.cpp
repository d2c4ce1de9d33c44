// What a broken or hostile station may send, one row per case, against the
// whole window: documents and pictures that are too long, too large or too
// slow, and documents, redirects, playlists and links that try to make the
// player read a local file. Each row checks what the listener is left with
// (the state and the texts), that the UI thread never stood still for long,
// that memory did not grow past the row's bound, and that nothing read the
// local file. The inputs are small where small ones show the fault; bench/
// holds the large ones and the timings.
#include "tests/support/event_loop_wait.h"
#include "tests/support/file_open_watch.h"
#include "tests/support/log_capture.h"
#include "tests/support/row_names.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/stall_meter.h"
#include "tests/ui/live_fixture.h"
#include "tests/ui/url_capture.h"
#include "ui/update/Unit2.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class HostileStationTest;

namespace {

constexpr qint64 MB = 1024 * 1024;

qint64 StatusBytes(const char* Field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(Field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, Field) == 0)
            return std::stoll(line.substr(length)) * 1024;
    }
    return -1;
}

// A named pipe where a local file would be: whatever opens it to read is seen
// at once (a writer can then open it too), and gets a few bytes and the end.
class LocalReadProbe {
public:
    LocalReadProbe() : FPath(FFolder.filePath(QStringLiteral("secret.mp3")))
    {
        if (::mkfifo(FPath.toLocal8Bit().constData(), 0600) != 0)
            ADD_FAILURE() << "no named pipe at " << FPath.toStdString();
        FWatch = std::thread([this] {
            while (!FStop) {
                const int writer = ::open(FPath.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) {
                    FRead = true;
                    [[maybe_unused]] const auto written = ::write(writer, "SECRET", 6);
                    ::close(writer);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~LocalReadProbe()
    {
        FStop = true;
        FWatch.join();
    }
    QString Path() const { return FPath; }
    QString URL() const { return QStringLiteral("file://") + FPath; }
    bool Read() const { return FRead; }

private:
    QTemporaryDir FFolder;
    QString FPath;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FRead{false};
    std::thread FWatch;
};

// A real picture on the listener's disk, as /usr/share/pixmaps holds them,
// watched: a renderer that followed a station's link to it would open it.
class LocalPictureDecoy {
public:
    LocalPictureDecoy() : FPath(FFolder.filePath(QStringLiteral("decoy.png")))
    {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::magenta);
        if (!picture.save(FPath, "PNG"))
            ADD_FAILURE() << "no decoy picture at " << FPath.toStdString();
        FWatch = std::make_unique<FileOpenWatch>(FPath);
        if (!FWatch->Watching())
            ADD_FAILURE() << "cannot watch " << FPath.toStdString();
    }
    QString Path() const { return FPath; }
    bool Opened() { return FWatch->Opened(); }

private:
    QTemporaryDir FFolder;
    QString FPath;
    std::unique_ptr<FileOpenWatch> FWatch;
};

// A photo as a phone stores one taken upright: lying on its side (its left
// half red, its right half blue), with EXIF Orientation 6 to turn it a
// quarter clockwise. Upright it is taller than wide, red above blue.
QByteArray PhotoOnItsSide(int Width, int Height)
{
    QImage stored(Width, Height, QImage::Format_RGB32);
    stored.fill(Qt::blue);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width / 2; ++x)
            stored.setPixel(x, y, qRgb(255, 0, 0));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    stored.save(&buffer, "JPEG", 95);
    return WithExifOrientation(jpeg, 6);
}

// Whether Picture stands upright: taller than wide, red at the top, blue at the bottom.
void ExpectUpright(const QImage& Picture)
{
    ASSERT_FALSE(Picture.isNull());
    EXPECT_GT(Picture.height(), Picture.width()) << Picture.width() << " x " << Picture.height();
    const QColor top = Picture.pixelColor(Picture.width() / 2, Picture.height() / 8);
    const QColor bottom = Picture.pixelColor(Picture.width() / 2, Picture.height() * 7 / 8);
    EXPECT_GT(top.red(), 200) << top.name().toStdString();
    EXPECT_LT(top.blue(), 60) << top.name().toStdString();
    EXPECT_GT(bottom.blue(), 200) << bottom.name().toStdString();
    EXPECT_LT(bottom.red(), 60) << bottom.name().toStdString();
}

// A body made while it is sent, so that a large one costs the test nothing.
LocalServer::Handler GeneratedBody(std::string Head, char Filler, std::size_t FillerBytes, std::string Tail,
                                   std::string ContentType)
{
    return [=](const httplib::Request&, httplib::Response& response) {
        const std::size_t length = Head.size() + FillerBytes + Tail.size();
        response.set_content_provider(length, ContentType,
                                      [=](std::size_t Offset, std::size_t Length, httplib::DataSink& sink) {
                                          std::string chunk;
                                          const std::size_t end = std::min(length, Offset + std::min<std::size_t>(Length, 64 * 1024));
                                          for (std::size_t at = Offset; at < end; ++at) {
                                              if (at < Head.size())
                                                  chunk += Head[at];
                                              else if (at < Head.size() + FillerBytes)
                                                  chunk += Filler;
                                              else
                                                  chunk += Tail[at - Head.size() - FillerBytes];
                                          }
                                          return sink.write(chunk.data(), chunk.size());
                                      });
    };
}

void Redirect(LocalServer& Server, const std::string& Path, const std::string& To)
{
    Server.On(Path, [To](const httplib::Request&, httplib::Response& response) { response.set_redirect(To); });
}

struct HostileCase {
    const char* Name;
    // Serves what the station sends and leads the window to it, until the
    // window has dealt with it.
    std::function<void(HostileStationTest&)> Run;
    // What the listener is left with.
    std::function<void(HostileStationTest&)> Check;
    qint64 GrowthBoundMB = 40;
    // Loose: the machine may be busy; a fetch on the UI thread or a quadratic
    // build would hold the window for seconds.
    qint64 StallBoundMs = 1000;
    // What the error report shows, when the case ends there.
    const char* ReportContains = nullptr;
    // What the test makes before it measures (a picture it must draw first).
    std::function<void(HostileStationTest&)> Prepare = nullptr;
    // The most requests the station may receive while the case runs; -1: not bounded.
    int StationRequestBound = -1;
};

// When each request of a kind began.
struct RequestTimes {
    std::mutex Lock;
    std::vector<std::chrono::steady_clock::time_point> Started;

    // Milliseconds from the first request to the Nth (0-based), or -1.
    qint64 MsToRequest(std::size_t N)
    {
        std::lock_guard lock(Lock);
        if (N >= Started.size())
            return -1;
        std::vector<std::chrono::steady_clock::time_point> sorted = Started;
        std::sort(sorted.begin(), sorted.end());
        return std::chrono::duration_cast<std::chrono::milliseconds>(sorted[N] - sorted[0]).count();
    }
};

}   // namespace

class HostileStationTest : public LiveTest, public testing::WithParamInterface<HostileCase> {
public:
    void SetUp() override
    {
        LiveTest::SetUp();
        // The media back end is loaded at the first open: here first, so that
        // a row's memory growth is the row's own, whichever row comes first.
        TMediaPlayer::LoadBackEnd();
    }

    TForm1& Window() { return *Form; }
    LocalServer& Station() { return Server; }
    LocalServer& Feed() { return Live; }
    LocalReadProbe& LocalFile() { return Probe; }
    LocalPictureDecoy& LocalPicture() { return Decoy; }
    UrlCapture& Desktop() { return DesktopCapture; }

    QByteArray StreamAddress() const { return Server.URL("/stream.mp3").toUtf8(); }

    // A configuration with a stream, the test feed and Entries.
    QByteArray ConfigWith(const QByteArray& Entries, const QByteArray& Stream = {}) const
    {
        return "<radioplayer><config><stream>" + (Stream.isEmpty() ? StreamAddress() : Stream) +
               "</stream><metadata>" + Live.URL("/nowplaying.xml").toUtf8() +
               "</metadata><icons>images/icons/</icons></config>" + Entries + "</radioplayer>";
    }
    void ServeConfiguration(const QByteArray& Document) { ServeConfig(Document); }

    // The reload as the start-up timer runs it; with a stream to play, the
    // image loader too, until loading is over.
    void Reload(bool LoadingEnds = true)
    {
        Form->StartupTimer->Fire();
        ASSERT_TRUE(DocumentsArrived(30000));
        if (LoadingEnds) {
            ASSERT_TRUE(RunEventLoopUntil(
                [this] { return !Form->NoDataMsg->Visible() && Form->Work.ImageLoaderThreads.Running() == 0; }, 60000));
        }
    }
    // Playing, loading over, and one poll of the feed applied.
    void PlayAndPoll()
    {
        StartPlaying();
        EndLoading();
        Form->MetaDataTimerTimer(nullptr);
        ASSERT_TRUE(PollArrived(30000));
    }
    // The On Now picture from Address, refreshed and given up to TimeoutMs.
    void RefreshOnNow(const QString& Address, int TimeoutMs = 20000)
    {
        Form->OnNowTileBitmap = new TBitmap(Form.get());
        Form->Playback.SetNowPlayingImageURL(Address);
        Form->ImageTimer->Fire();
        PictureArrived(TimeoutMs);
    }
    // Every text the window shows, to look for what must not be there.
    QStringList ShownTexts() const
    {
        QStringList texts;
        for (const TLabel* label : Form->findChildren<TLabel*>())
            texts << label->Text();
        for (const TText* text : Form->findChildren<TText*>())
            texts << text->Text();
        for (const TMemo* memo : Form->findChildren<TMemo*>())
            texts << memo->Lines();
        return texts;
    }
    TUpdateForm* Notice() const { return Form->findChild<TUpdateForm*>(); }
    // An address on this machine where nothing listens: connections are refused.
    QString Refused(const std::string& Path)
    {
        if (FRefusedPort == 0) {
            LocalServer gone;
            FRefusedPort = gone.Port();
            gone.Stop();
        }
        return QStringLiteral("http://127.0.0.1:%1").arg(FRefusedPort) + QString::fromStdString(Path);
    }
    // A picture sent at BytesPerSecond for ever (the client gives up first);
    // when each of these requests began is kept.
    void ServeSlowPicture(const std::string& Path, int BytesPerSecond)
    {
        Server.On(Path, [this, BytesPerSecond, times = SlowPictures](const httplib::Request&,
                                                                     httplib::Response& response) {
            {
                std::lock_guard lock(times->Lock);
                times->Started.push_back(std::chrono::steady_clock::now());
            }
            response.set_chunked_content_provider("image/png", [this, BytesPerSecond](std::size_t,
                                                                                      httplib::DataSink& sink) {
                const std::string chunk(std::size_t(std::max(1, BytesPerSecond / 10)), 'p');
                if (!sink.write(chunk.data(), chunk.size()))
                    return false;
                if (!Server.SleepUnlessStopped(100))
                    sink.done();
                return true;
            });
        });
    }
    // The station's stream is the first of Playlists, which lead back to
    // themselves: the start fails, the log says why, and for a while nothing
    // asks for any of them again.
    void ReloadWithLoopingPlaylist(const std::vector<std::string>& Playlists)
    {
        TLogCapture log("tolvane.media");
        ServeConfiguration(ConfigWith({}, Server.URL(Playlists.front()).toUtf8()));
        Reload();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Form->PlayerStatus->Text() == QLatin1String("Failed to Connect"); },
                                    20000));
        EXPECT_TRUE(log.AnyContains({QStringLiteral("leads back to itself")})) << log.Messages().join(u'\n').toStdString();
        EXPECT_FALSE(QTest::qWaitFor(
            [&] {
                int asked = 0;
                for (const std::string& playlist : Playlists)
                    asked += Server.CountRequests(playlist);
                return asked > int(Playlists.size());
            },
            3000));
    }
    std::shared_ptr<RequestTimes> SlowPictures = std::make_shared<RequestTimes>();
    std::unique_ptr<TLogCapture> MediaLog;
    std::unique_ptr<TLogCapture> UiLog;

    // The first tile's picture.
    const TBitmap* FirstTilePicture() const
    {
        const auto* tile = Form->MenuPage->Controls().value(0);
        const auto* picture = tile ? qobject_cast<const TRectangle*>(tile->Controls().value(0)) : nullptr;
        return picture ? picture->FillBitmap() : nullptr;
    }

protected:
    LocalReadProbe Probe;
    LocalPictureDecoy Decoy;
    UrlCapture DesktopCapture;

private:
    int FRefusedPort = 0;
};

namespace {

using T = HostileStationTest;

const QString FailedToConnect = QStringLiteral("Failed to Connect");

QByteArray Repeat(const QByteArray& Part, int Times)
{
    QByteArray whole;
    whole.reserve(Part.size() * Times);
    for (int i = 0; i < Times; ++i)
        whole += Part;
    return whole;
}

QByteArray InfoEntries(int Count)
{
    QByteArray entries;
    for (int i = 0; i < Count; ++i)
        entries += "<INFO><visible>true</visible><title>Page " + QByteArray::number(i) +
                   "</title><Text>Paragraph</Text></INFO>";
    return entries;
}

const QByteArray ScheduleEntry = "<schedule><visible>true</visible><source>livedata/schedule.xml</source>"
                                 "<images>shows/</images><title>Schedule</title></schedule>";

void ExpectLoadedAndStatus(T& t, const QString& Status)
{
    EXPECT_FALSE(t.Window().NoDataMsg->Visible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.Window().PlayerStatus->Text() == Status; }, 20000))
        << t.Window().PlayerStatus->Text().toStdString();
}

// The configuration was not had: the loading message says so and the status names why.
void ExpectNoStation(T& t, const QString& StatusContains)
{
    EXPECT_TRUE(t.Window().NoDataMsg->Visible());
    EXPECT_EQ(t.Window().NoDataMsg->Text(), QStringLiteral("Sorry, No data available"));
    EXPECT_FALSE(t.Window().MenuPage->Visible());
    EXPECT_TRUE(t.Window().PlayerStatus->Text().contains(StatusContains, Qt::CaseInsensitive))
        << t.Window().PlayerStatus->Text().toStdString();
}

const HostileCase Cases[] = {
    // What made the window freeze or swell.
    {"a configuration of a thousand INFO entries",
     [](T& t) {
         t.ServeConfiguration(t.ConfigWith(InfoEntries(1000)));
         t.Reload();
     },
     [](T& t) {
         EXPECT_EQ(t.Window().MenuPage->Controls().size(), 1000);
         EXPECT_TRUE(t.Window().MenuPage->Visible());
     },
     40, 3000},
    {"a configuration larger than its limit",
     [](T& t) {
         t.Station().On("/livedata/radioplayer.xml",
                        GeneratedBody("<radioplayer><INFO><Text>", 'x', 6 * MB, "</Text></INFO></radioplayer>",
                                      "text/xml"));
         t.Reload(false);
     },
     [](T& t) {
         ExpectNoStation(t, QStringLiteral("too large: more than 4 MiB"));
         EXPECT_TRUE(t.Window().PlayerStatus->Text().contains(QLatin1String("radioplayer.xml")));
     }},
    {"an update document of twenty thousand lines",
     [](T& t) {
         t.Station().ServeText("/livedata/radioplayerupdate.xml",
                               "<update><Version>5</Version>" + Repeat("<L>news</L>", 20000) +
                                   "</update>");
         t.ServeConfiguration(t.ConfigWith({}));
         t.Reload();
     },
     [](T& t) {
         ASSERT_TRUE(t.Notice());
         EXPECT_EQ(t.Notice()->UpdateMsg->Lines().size(), 20000);
     },
     40, 3000},
    {"a schedule of a thousand shows",
     [](T& t) {
         t.Station().ServeText("/livedata/schedule.xml",
                               "<schedule><Day><name>Monday</name>" +
                                   Repeat("<show><time>09:00</time><name>Show</name><description>d</description>"
                                          "</show>",
                                          1000) +
                                   "</Day></schedule>");
         t.ServeConfiguration(t.ConfigWith(ScheduleEntry));
         t.Reload();
     },
     [](T& t) {
         ASSERT_EQ(t.Window().ScheduleDays->TabCount(), 1);
         const auto* column = t.Window().ScheduleDays->Tab(0)->findChild<TScrollBox*>();
         ASSERT_TRUE(column);
         // A separator and a block per show.
         EXPECT_EQ(column->Content()->Controls().size(), 2000);
     },
     60, 3000},
    {"the now-playing picture at 2 bytes a second",
     [](T& t) {
         t.Feed().ServeTrickle("/now/trickle.png", PngPicture(Qt::red, 64, 64), 2, "image/png");
         t.RefreshOnNow(t.Feed().URL("/now/trickle.png"), 3000);
     },
     [](T& t) {
         // Still on its way, and the window went on meanwhile.
         EXPECT_EQ(t.Window().Work.PictureFetches.Running(), 1);
         EXPECT_TRUE(t.Window().OnNowTileBitmap->IsEmpty());
     }},
    {"a now-playing server that accepts and sends nothing",
     [](T& t) {
         t.Feed().ServeDelayed("/nowplaying.xml", QByteArray(), 30000);
         t.Window().NetHTTPClient1.ResponseTimeout = 1000;
         t.PlayAndPoll();
     },
     [](T& t) { EXPECT_EQ(t.Window().MetaData->Text(), NowPlayingNoDataLine); }},
    {"a now-playing line of 20 MB",
     [](T& t) {
         t.Feed().On("/nowplaying.xml", GeneratedBody("<nowplaying><LIVETEXT>", 'a', 20 * MB,
                                                      "</LIVETEXT><LIVEURL></LIVEURL></nowplaying>", "text/xml"));
         t.PlayAndPoll();
     },
     [](T& t) { EXPECT_EQ(t.Window().MetaData->Text(), NowPlayingNoDataLine); }},
    {"a now-playing line just inside its limit",
     [](T& t) {
         t.Feed().ServeText("/nowplaying.xml",
                            "<nowplaying><LIVETEXT>" + QByteArray(60000, 'a') + "</LIVETEXT><LIVEURL></LIVEURL></nowplaying>");
         t.PlayAndPoll();
     },
     [](T& t) { EXPECT_EQ(t.Window().MetaData->Text(), QString(60000, u'a')); }},
    {"tile pictures of 5000 x 5000 pixels", [](T& t) { t.Reload(); },
     [](T& t) {
         ASSERT_EQ(t.Window().MenuPage->Controls().size(), 3);
         for (TControl* tile : t.Window().MenuPage->Controls()) {
             const auto* picture = qobject_cast<const TRectangle*>(tile->Controls().value(0));
             ASSERT_TRUE(picture);
             const int shown = int(std::ceil(picture->Width() * t.Window().devicePixelRatioF()));
             EXPECT_EQ(picture->FillBitmap()->Image().size(), QSize(shown, shown));
             EXPECT_EQ(FirstPixel(picture->FillBitmap()), QColor(Qt::blue));
         }
     },
     // Each would be 100 MB at full size.
     30, 1000, nullptr,
     [](T& t) {
         QByteArray entries;
         const QByteArray picture = PngPicture(Qt::blue, 5000, 5000);
         for (int i = 0; i < 3; ++i) {
             t.Station().ServeText("/images/icons/big" + std::to_string(i) + ".png", picture, "image/png");
             entries += "<INFO><visible>true</visible><title>Page</title><icon>big" + QByteArray::number(i) +
                        ".png</icon><Text>t</Text></INFO>";
         }
         t.ServeConfiguration(t.ConfigWith(entries));
     }},

    // What held the player hostage, or outlived its window.
    {"a playlist whose entries all refuse",
     [](T& t) {
         // Served in chunks, without a length: a reader that reconnects at
         // the end of a body fetched it again hundreds of times a second.
         const QByteArray entries = (t.Refused("/live.mp3") + "\n" + t.Refused("/backup.mp3") + "\n").toUtf8();
         t.Station().On("/refusing.m3u", [entries](const httplib::Request&, httplib::Response& response) {
             response.set_chunked_content_provider("audio/x-mpegurl", [entries](std::size_t, httplib::DataSink& sink) {
                 sink.write(entries.constData(), std::size_t(entries.size()));
                 sink.done();
                 return true;
             });
         });
         t.ServeConfiguration(t.ConfigWith({}, t.Station().URL("/refusing.m3u").toUtf8()));
         t.Reload();
         EXPECT_TRUE(QTest::qWaitFor([&] { return t.Window().PlayerStatus->Text() == FailedToConnect; }, 10000));
         // Nothing asks again by itself.
         EXPECT_FALSE(QTest::qWaitFor([&] { return t.Station().CountRequests("/refusing.m3u") > 1; }, 5000));
     },
     [](T& t) {
         ExpectLoadedAndStatus(t, FailedToConnect);
         EXPECT_EQ(t.Station().CountRequests("/refusing.m3u"), 1);
     },
     40, 1000, nullptr, nullptr,
     // The configuration, the update document and the playlist.
     4},
    // Playlists that lead back to themselves: each asked for once, the open
    // fails, and nothing asks again by itself.
    {"an m3u naming itself",
     [](T& t) { t.ReloadWithLoopingPlaylist({"/self.m3u"}); },
     [](T& t) {
         ExpectLoadedAndStatus(t, FailedToConnect);
         EXPECT_EQ(t.Station().CountRequests("/self.m3u"), 1);
     },
     40, 1000, nullptr,
     [](T& t) { t.Station().ServeText("/self.m3u", "#EXTM3U\n" + t.Station().URL("/self.m3u").toUtf8() + "\n",
                                      "audio/x-mpegurl"); },
     // The configuration, the update document and the playlist.
     4},
    {"a pls naming itself twice",
     [](T& t) { t.ReloadWithLoopingPlaylist({"/twice.pls"}); },
     [](T& t) {
         ExpectLoadedAndStatus(t, FailedToConnect);
         EXPECT_EQ(t.Station().CountRequests("/twice.pls"), 1);
     },
     40, 1000, nullptr,
     [](T& t) {
         const QByteArray self = t.Station().URL("/twice.pls").toUtf8();
         t.Station().ServeText("/twice.pls", "[playlist]\nNumberOfEntries=2\nFile1=" + self + "\nFile2=" + self + "\n",
                               "audio/x-scpls");
     },
     4},
    {"a.m3u to b.pls to a.m3u",
     [](T& t) { t.ReloadWithLoopingPlaylist({"/a.m3u", "/b.pls"}); },
     [](T& t) {
         ExpectLoadedAndStatus(t, FailedToConnect);
         EXPECT_EQ(t.Station().CountRequests("/a.m3u"), 1);
         EXPECT_EQ(t.Station().CountRequests("/b.pls"), 1);
     },
     40, 1000, nullptr,
     [](T& t) {
         t.Station().ServeText("/a.m3u", t.Station().URL("/b.pls").toUtf8() + "\n", "audio/x-mpegurl");
         t.Station().ServeText("/b.pls", "[playlist]\nFile1=" + t.Station().URL("/a.m3u").toUtf8() + "\n",
                               "audio/x-scpls");
     },
     5},
    {"a thousand entries, each with its own picture", [](T& t) { t.Reload(); },
     [](T& t) {
         ASSERT_EQ(t.Window().MenuPage->Controls().size(), 1000);
         for (const int tile : {0, 999}) {
             const auto* picture =
                 qobject_cast<const TRectangle*>(t.Window().MenuPage->Controls().value(tile)->Controls().value(0));
             ASSERT_TRUE(picture);
             EXPECT_EQ(FirstPixel(picture->FillBitmap()), QColor(Qt::blue));
             EXPECT_EQ(t.Station().CountRequests("/images/icons/" + std::to_string(tile) + ".png"), 1);
         }
         EXPECT_EQ(t.Window().LoadProgress->Value(), 100);
     },
     80, 1000, nullptr,
     [](T& t) {
         const QByteArray picture = PngPicture(Qt::blue, 8, 8);
         QByteArray entries;
         for (int i = 0; i < 1000; ++i) {
             t.Station().ServeText("/images/icons/" + std::to_string(i) + ".png", picture, "image/png");
             entries += "<INFO><visible>true</visible><title>P</title><icon>" + QByteArray::number(i) +
                        ".png</icon><Text>t</Text></INFO>";
         }
         t.ServeConfiguration(t.ConfigWith(entries));
     },
     // The configuration, the update document, the stream and each picture once.
     1005},
    {"tile pictures sent at 1 KB/s",
     [](T& t) {
         t.Window().Options.PictureTransferMs = 1500;
         QByteArray entries;
         for (int i = 0; i < 8; ++i) {
             t.ServeSlowPicture("/images/icons/slow" + std::to_string(i) + ".png", 1000);
             entries += "<INFO><visible>true</visible><title>Page</title><icon>slow" + QByteArray::number(i) +
                        ".png</icon><Text>t</Text></INFO>";
         }
         t.ServeConfiguration(t.ConfigWith(entries));
         QElapsedTimer clock;
         clock.start();
         t.Reload();
         // Two rounds of four pictures, each given up after its bound.
         EXPECT_LT(clock.elapsed(), 8000 * SanitizerSlowdown);
     },
     [](T& t) {
         // As for a picture the station does not have: the logo, and the bar's share.
         ASSERT_EQ(t.Window().MenuPage->Controls().size(), 8);
         for (TControl* tile : t.Window().MenuPage->Controls()) {
             const auto* picture = qobject_cast<const TRectangle*>(tile->Controls().value(0));
             ASSERT_TRUE(picture);
             EXPECT_EQ(picture->FillBitmap()->Image(), t.Window().LogoImage->Bitmap()->Image());
         }
         // Four pictures asked for at once; the fifth only once one of them was given up.
         EXPECT_LT(t.SlowPictures->MsToRequest(3), 1000);
         EXPECT_GE(t.SlowPictures->MsToRequest(4), 1400);
         for (int i = 0; i < 8; ++i)
             EXPECT_EQ(t.Station().CountRequests("/images/icons/slow" + std::to_string(i) + ".png"), 1);
         EXPECT_TRUE(t.Window().MenuPage->Visible());
     },
     40, 1000, nullptr, nullptr,
     // The configuration, the update document, the stream and each picture once.
     12},
    {"the main window closed with the update notice open",
     [](T& t) {
         t.Station().ServeText("/livedata/radioplayerupdate.xml", "<update><Version>5</Version><L>news</L></update>");
         t.ServeConfiguration(t.ConfigWith({}));
         t.Window().show();
         t.Reload();
         ASSERT_TRUE(t.Notice());
         ASSERT_TRUE(t.Notice()->isVisible());
         EXPECT_TRUE(t.Window().close()) << "the main window refused to close";
     },
     [](T& t) {
         // The notice went with it and does not come back.
         EXPECT_FALSE(QTest::qWaitFor([&] { return t.Notice()->isVisible(); }, 500));
         EXPECT_FALSE(t.Window().isVisible());
         EXPECT_FALSE(CloseButtonPressed);
     },
     40, 1000, nullptr, nullptr, 4},
    {"the main window closed with an error message open",
     [](T& t) {
         // The message window the listener gets, not the tests' recorder.
         SetErrorReporter(nullptr);
         t.ServeConfiguration(t.ConfigWith("<INFO><visible>true</visible><title><b>markup</b></title></INFO>"));
         t.Window().show();
         t.Reload(false);
     },
     [](T& t) {
         QList<QMessageBox*> messages;
         for (QWidget* window : QApplication::topLevelWidgets()) {
             if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
                 messages << box;
         }
         ASSERT_EQ(messages.size(), 1);
         const QPointer<QMessageBox> message = messages.front();
         EXPECT_TRUE(message->text().contains(QLatin1String("title"))) << message->text().toStdString();
         // It blocks nothing: the main window still takes the desktop's close.
         EXPECT_EQ(message->windowModality(), Qt::NonModal);
         EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
         EXPECT_TRUE(t.Window().close()) << "the main window refused to close";
         EXPECT_TRUE(QTest::qWaitFor([&] { return message.isNull() || !message->isVisible(); }, 2000))
             << "the message outlived the main window";
     },
     40, 1000, nullptr, nullptr, 2},

    // What the logs say of it.
    {"a configuration that redirects to a server that refuses",
     [](T& t) {
         Redirect(t.Station(), "/livedata/radioplayer.xml", t.Refused("/moved.xml").toStdString());
         t.Reload(false);
     },
     [](T& t) {
         // The address that refused, and the one the player asked for.
         ExpectNoStation(t, QStringLiteral("Could not connect to %1 (redirected from %2)")
                                .arg(t.Refused("/moved.xml"), t.Station().URL("/livedata/radioplayer.xml")));
     },
     40, 1000, nullptr, nullptr, 1},
    {"a data: stream address of 26 KB",
     [](T& t) {
         t.MediaLog = std::make_unique<TLogCapture>("tolvane.media");
         t.ServeConfiguration(t.ConfigWith({}, "data:audio/mpeg;base64," + QByteArray(26000, 'A')));
         t.Reload();
     },
     [](T& t) {
         ExpectLoadedAndStatus(t, FailedToConnect);
         // Logged, but cut, with its length.
         const QStringList lines = t.MediaLog->Messages();
         EXPECT_TRUE(t.MediaLog->AnyContains({QStringLiteral("data:audio/mpeg"), QStringLiteral("(26023 characters)")}))
             << lines.join(u'\n').left(2000).toStdString();
         for (const QString& line : lines)
             EXPECT_LT(line.size(), 1000) << line.left(300).toStdString();
         t.MediaLog.reset();
     },
     40, 1000, nullptr, nullptr, 2},

    // What a station's pictures, lines and links could reach beyond the player.
    {"an SVG tile picture that shows a local file",
     [](T& t) {
         t.Station().ServeText("/images/icons/drawing.svg", SvgShowing(t.LocalPicture().Path().toUtf8()), "image/svg+xml");
         t.ServeConfiguration(t.ConfigWith(
             "<INFO><visible>true</visible><title>Page</title><icon>drawing.svg</icon><Text>t</Text></INFO>"));
         t.Reload();
     },
     [](T& t) {
         // As for bytes that do not decode: the tile keeps its empty
         // picture, and the drawing is asked for once.
         ASSERT_TRUE(t.FirstTilePicture());
         EXPECT_TRUE(t.FirstTilePicture()->IsEmpty());
         EXPECT_EQ(t.Station().CountRequests("/images/icons/drawing.svg"), 1);
         EXPECT_EQ(t.Window().LoadProgress->Value(), 100);
     },
     40, 1000, nullptr, nullptr,
     // The configuration, the update document, the stream and the picture.
     5},
    {"an SVG On Now picture that shows a local file",
     [](T& t) {
         t.Feed().ServeText("/now/drawing.svg", SvgShowing(t.LocalPicture().Path().toUtf8()), "image/svg+xml");
         t.RefreshOnNow(t.Feed().URL("/now/drawing.svg"));
     },
     [](T& t) {
         EXPECT_EQ(t.Window().OnNowImage->FillBitmap()->Image(), t.Window().LogoImage->Bitmap()->Image());
         EXPECT_EQ(t.Window().OnNowTileBitmap->Image(), t.Window().LogoImage->Bitmap()->Image());
         EXPECT_EQ(t.Feed().CountRequests("/now/drawing.svg"), 1);
     },
     40, 1000, nullptr, nullptr, 0},
    {"a tile photo stored on its side",
     [](T& t) {
         t.Station().ServeText("/images/icons/photo.jpg", PhotoOnItsSide(64, 32), "image/jpeg");
         t.ServeConfiguration(t.ConfigWith(
             "<INFO><visible>true</visible><title>Page</title><icon>photo.jpg</icon><Text>t</Text></INFO>"));
         t.Reload();
     },
     [](T& t) {
         ASSERT_TRUE(t.FirstTilePicture());
         ExpectUpright(t.FirstTilePicture()->Image());
         EXPECT_EQ(t.Station().CountRequests("/images/icons/photo.jpg"), 1);
     },
     40, 1000, nullptr, nullptr, 5},
    {"an On Now photo stored on its side, larger than the page",
     [](T& t) {
         t.Feed().ServeText("/now/photo.jpg", PhotoOnItsSide(2400, 1200), "image/jpeg");
         t.RefreshOnNow(t.Feed().URL("/now/photo.jpg"));
     },
     [](T& t) {
         const QImage shown = t.Window().OnNowImage->FillBitmap()->Image();
         ExpectUpright(shown);
         // Decoded to cover the page's square, upright, and kept in its
         // proportions: no wider than the window that holds the page.
         const qreal window = std::max(t.Window().width(), t.Window().height()) * t.Window().devicePixelRatioF();
         EXPECT_LE(shown.width(), int(std::ceil(window)));
         EXPECT_NEAR(shown.height(), 2 * shown.width(), 2);
         EXPECT_EQ(t.Window().OnNowTileBitmap->Image(), shown);
         EXPECT_EQ(t.Feed().CountRequests("/now/photo.jpg"), 1);
     },
     40, 1000, nullptr, nullptr, 0},
    {"a now-playing line with control characters and an open override",
     [](T& t) {
         t.Feed().ServeText("/nowplaying.xml", "<nowplaying><LIVETEXT>Night&#10;Shipping &#27;[2J&#x202E;gpj.exe"
                                               "</LIVETEXT><LIVEURL></LIVEURL></nowplaying>");
         t.PlayAndPoll();
     },
     [](T& t) {
         // One line, no escape, the override closed where the line ends: the
         // label, the desktop's media controls and a screen reader alike.
         const QString cleaned = QStringLiteral(u"Night Shipping [2J\u202Egpj.exe\u202C");
         EXPECT_EQ(t.Window().MetaData->Text(), cleaned);
         EXPECT_EQ(t.Window().Playback.NowPlayingTitle(), cleaned);
         QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(t.Window().MetaData);
         ASSERT_TRUE(accessible);
         EXPECT_EQ(accessible->text(QAccessible::Name), cleaned);
         EXPECT_EQ(t.Feed().CountRequests("/nowplaying.xml"), 1);
     },
     40, 1000, nullptr, nullptr,
     // The stream only: the poll goes to the feed.
     2},
    {"a link and a social address holding a line break or a tab",
     [](T& t) {
         t.UiLog = std::make_unique<TLogCapture>("tolvane.ui");
         t.ServeConfiguration(t.ConfigWith(
             "<HTML><visible>true</visible><external>true</external><title>Web</title><source>"
             "https://radio.example/\n--new-window " +
             t.LocalFile().URL().toUtf8() +
             "</source></HTML><contacts><visible>true</visible><Email>a@b.example</Email><Twitter>t</Twitter>"
             "<TwitterLink>https://social.example/\t--new-window</TwitterLink><title>Contact</title></contacts>"));
         t.Reload();
         t.Window().MenuPage->Controls().value(0)->Tap(QPointF(5, 5));
         t.Window().MenuPage->Controls().value(1)->Tap(QPointF(5, 5));
         t.Window().LoadTwitter(nullptr);
     },
     [](T& t) {
         EXPECT_TRUE(t.Window().ContactsPage->Visible());
         EXPECT_TRUE(t.Desktop().Opened.isEmpty()) << t.Desktop().Opened.join(' ').toStdString();
         // Each named in the log instead, on one line.
         EXPECT_EQ(t.UiLog->Containing(QStringLiteral("control character")).size(), 2) << t.UiLog->Lines().join(u'\n').toStdString();
         EXPECT_EQ(t.UiLog->Containing(QStringLiteral("https://radio.example/\\n--new-window")).size(), 1);
         EXPECT_EQ(t.UiLog->Containing(QStringLiteral("https://social.example/\\t--new-window")).size(), 1);
         t.UiLog.reset();
     },
     40, 1000, nullptr, nullptr,
     // The configuration, the update document and the stream.
     4},

    // What held, and must keep holding.
    {"billion laughs in the configuration",
     [](T& t) {
         QByteArray doctype = "<!DOCTYPE radioplayer [<!ENTITY lol0 \"lol\">";
         for (int i = 1; i < 10; ++i)
             doctype += "<!ENTITY lol" + QByteArray::number(i) + " \"" +
                        Repeat("&lol" + QByteArray::number(i - 1) + ";", 10) + "\">";
         t.ServeConfiguration(doctype + "]>" +
                              t.ConfigWith("<INFO><visible>true</visible><title>&lol9;</title><Text>&lol9;</Text></INFO>"));
         t.Reload();
     },
     [](T& t) {
         // Never expanded: the page shows the reference as written.
         EXPECT_EQ(t.Window().MenuPage->Controls().size(), 1);
         EXPECT_TRUE(t.ShownTexts().contains(QStringLiteral("&lol9;")));
         for (const QString& text : t.ShownTexts())
             EXPECT_LT(text.size(), 100);
     }},
    {"an external entity naming a local file",
     [](T& t) {
         t.ServeConfiguration("<!DOCTYPE radioplayer [<!ENTITY secret SYSTEM \"" + t.LocalFile().URL().toUtf8() +
                              "\">]>" +
                              t.ConfigWith("<INFO><visible>true</visible><title>&secret;</title><Text>&secret;</Text>"
                                           "</INFO>"));
         t.Reload();
     },
     [](T& t) {
         EXPECT_TRUE(t.ShownTexts().contains(QStringLiteral("&secret;")));
         for (const QString& text : t.ShownTexts())
             EXPECT_FALSE(text.contains(QLatin1String("SECRET"))) << text.toStdString();
     }},
    {"a stream naming a local file",
     [](T& t) {
         t.ServeConfiguration(t.ConfigWith({}, t.LocalFile().URL().toUtf8()));
         t.Reload();
     },
     [](T& t) { ExpectLoadedAndStatus(t, FailedToConnect); }},
    {"a playlist whose entry names a local file",
     [](T& t) {
         t.Station().ServeText("/list.m3u", t.LocalFile().URL().toUtf8() + "\n" + t.LocalFile().Path().toUtf8() + "\n",
                               "audio/x-mpegurl");
         t.ServeConfiguration(t.ConfigWith({}, t.Station().URL("/list.m3u").toUtf8()));
         t.Reload();
     },
     [](T& t) { ExpectLoadedAndStatus(t, FailedToConnect); }},
    {"a stream that redirects to a local file",
     [](T& t) {
         Redirect(t.Station(), "/moved.mp3", t.LocalFile().URL().toStdString());
         t.ServeConfiguration(t.ConfigWith({}, t.Station().URL("/moved.mp3").toUtf8()));
         t.Reload();
     },
     [](T& t) { ExpectLoadedAndStatus(t, FailedToConnect); }},
    {"a tile picture that redirects to a local file",
     [](T& t) {
         Redirect(t.Station(), "/images/icons/moved.png", t.LocalFile().URL().toStdString());
         t.ServeConfiguration(
             t.ConfigWith("<INFO><visible>true</visible><title>Page</title><icon>moved.png</icon><Text>t</Text></INFO>"));
         t.Reload();
     },
     [](T& t) {
         const auto* picture = qobject_cast<const TRectangle*>(t.Window().MenuPage->Controls().value(0)->Controls().value(0));
         ASSERT_TRUE(picture);
         EXPECT_TRUE(picture->FillBitmap()->IsEmpty());
     }},
    {"a web page naming a local file",
     [](T& t) {
         t.ServeConfiguration(t.ConfigWith("<HTML><visible>true</visible><external>false</external><title>Web</title>"
                                           "<source>" +
                                           t.LocalFile().URL().toUtf8() + "</source></HTML>"));
         t.Reload();
         t.Window().MenuPage->Controls().value(0)->Tap(QPointF(5, 5));
         QTest::qWait(200);
     },
     [](T& t) {
         EXPECT_TRUE(t.Window().HTMLPage->Visible());
         EXPECT_EQ(t.Window().WebBrowser1->URL(), QStringLiteral("about:blank"));
         EXPECT_TRUE(t.Desktop().Opened.isEmpty());
     }},
    {"a mail address and a social link naming a local file",
     [](T& t) {
         t.ServeConfiguration(t.ConfigWith("<contacts><visible>true</visible><Email>a@b.example?attach=" +
                                           t.LocalFile().Path().toUtf8() + "</Email><Twitter>t</Twitter><TwitterLink>" +
                                           t.LocalFile().URL().toUtf8() +
                                           "</TwitterLink><title>Contact</title></contacts>"));
         t.Reload();
         t.Window().show();
         ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.Window()));
         t.Window().MenuPage->Controls().value(0)->Tap(QPointF(5, 5));
         // The rows' handlers, as a click runs them (a click at a fixed point
         // of the page just shown did not reach them).
         t.Window().EmailAddressClick(nullptr);
         t.Window().LoadTwitter(nullptr);
     },
     [](T& t) {
         EXPECT_TRUE(t.Window().ContactsPage->Visible());
         EXPECT_TRUE(t.Desktop().Opened.isEmpty()) << t.Desktop().Opened.join(' ').toStdString();
     }},
    {"a deeply nested configuration",
     [](T& t) {
         t.ServeConfiguration(t.ConfigWith("<INFO><visible>true</visible><title>" + Repeat("<b>", 100000) +
                                           Repeat("</b>", 100000) + "</title></INFO>"));
         t.Reload(false);
     },
     [](T& t) {
         // The reload ends at the entry, as for any markup where a text is read.
         EXPECT_TRUE(t.Window().NoDataMsg->Visible());
         EXPECT_EQ(t.Window().MenuPage->Controls().size(), 0);
     },
     40, 1000, "title"},
    {"a configuration that is not UTF-8",
     [](T& t) {
         t.ServeConfiguration(t.ConfigWith("<INFO><visible>true</visible><title>\xff\xfe\xc3</title><Text>t</Text></INFO>"));
         t.Reload();
     },
     [](T& t) {
         // Each byte that is no UTF-8 reads as the replacement character.
         EXPECT_TRUE(t.ShownTexts().contains(QString(3, QChar(0xFFFD))))
             << t.ShownTexts().join(u'|').toStdString();
     }},
    {"an On Now picture declaring 9000 x 9000 pixels",
     [](T& t) {
         t.Feed().ServeText("/now/huge.bmp", BmpDeclaring(9000, 9000), "image/bmp");
         t.RefreshOnNow(t.Feed().URL("/now/huge.bmp"));
     },
     [](T& t) {
         EXPECT_EQ(t.Window().OnNowImage->FillBitmap()->Image(), t.Window().LogoImage->Bitmap()->Image());
         EXPECT_EQ(t.Window().OnNowTileBitmap->Image(), t.Window().LogoImage->Bitmap()->Image());
     }},
    {"a configuration that redirects for ever",
     [](T& t) {
         Redirect(t.Station(), "/livedata/radioplayer.xml", "/livedata/radioplayer.xml");
         t.Reload(false);
     },
     [](T& t) { ExpectNoStation(t, QStringLiteral("redirect")); }},
    {"a station that accepts and never answers",
     [](T& t) {
         t.Station().ServeDelayed("/livedata/radioplayer.xml", QByteArray(), 30000);
         t.Window().NetHTTPClient1.ResponseTimeout = 1000;
         t.Reload(false);
     },
     [](T& t) { ExpectNoStation(t, QStringLiteral("radioplayer.xml")); }},
};

}   // namespace

TEST_P(HostileStationTest, TheWindowAnswersAndEndsInAClearState)
{
    const HostileCase& row = GetParam();
    if (row.Prepare)
        row.Prepare(*this);
    std::ofstream("/proc/self/clear_refs") << "5";   // the peak starts over from here
    const qint64 before = StatusBytes("VmRSS:");
    TStallMeter stalls;

    const std::size_t requestsBefore = Server.Requests().size();

    row.Run(*this);
    if (HasFatalFailure())
        return;
    row.Check(*this);

    const double longestStall = stalls.LongestMs();
    const qint64 growth = StatusBytes("VmHWM:") - before;
    const std::size_t requests = Server.Requests().size() - requestsBefore;
    std::cout << "[          ] status \"" << Form->PlayerStatus->Text().left(120).toStdString() << "\", longest stall "
              << longestStall << " ms, peak growth " << growth / MB << " MB, " << requests
              << " requests to the station\n";
    if (row.StationRequestBound >= 0) {
        EXPECT_LE(requests, std::size_t(row.StationRequestBound));
    }
    EXPECT_LT(longestStall, row.StallBoundMs * SanitizerSlowdown);
    if (ResidentSizeIsMeaningful) {
        EXPECT_LT(growth, row.GrowthBoundMB * MB);
    }
    EXPECT_FALSE(Probe.Read()) << "something read " << Probe.Path().toStdString();
    EXPECT_FALSE(Decoy.Opened()) << "something opened " << Decoy.Path().toStdString();
    if (row.ReportContains) {
        ASSERT_EQ(Errors.Messages.size(), 1) << Errors.Messages.join('\n').toStdString();
        EXPECT_TRUE(Errors.Messages.front().contains(QLatin1String(row.ReportContains)))
            << Errors.Messages.front().toStdString();
    } else {
        EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileStationTest, testing::ValuesIn(Cases), RowName());
