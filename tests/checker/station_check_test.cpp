// The station check against stations served on 127.0.0.1: a sound station,
// one fault per row of broken ones, and the real demo station through the
// real executable.
#include "checker/station_check.h"
#include "tests/support/demo_station_process.h"
#include "tests/support/file_open_watch.h"
#include "tests/support/local_server.h"
#include "tests/support/picture_bytes.h"
#include "tests/support/raw_answer_server.h"
#include "tests/support/test_pictures.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

namespace {

// A small station with every kind of document; each row of the table below
// breaks one thing of it.
struct TStationDocuments {
    // Names the addresses of the schedule and of the now-playing document. The update document is
    // not named in it and is served at a fixed path.
    QByteArray Configuration;
    QByteArray Schedule;
    QByteArray NowPlaying;
    QByteArray Update;
};

// Starts with Sunday, so a day's index is its distance from Sunday: Wednesday is 3. All seven days
// name the same picture.
QByteArray SevenDays()
{
    QByteArray days;
    for (const char* name : {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"})
        days += QByteArray("<Day><name>") + name +
                "</name><show><image>show.png</image><time>09:00</time><name>Morning</name>"
                "<description>News</description></show></Day>";
    return days;
}

// Base must end in a slash, since file names are appended to it directly. The stream and the
// now-playing document are given as full addresses, while the schedule and the picture folders are
// relative, so both forms are covered.
TStationDocuments SoundStation(const QString& Base)
{
    const QByteArray base = Base.toUtf8();
    return {
        "<radioplayer><config><stream>" + base + "stream.mp3</stream><metadata>" + base +
            "nowplaying.xml</metadata><icons>icons/</icons><homebutton>true</homebutton></config>"
            "<adverts><images>adverts/</images><advert>ad.png</advert></adverts>"
            "<photo><visible>true</visible><icon>onnow.png</icon><title>On Now</title></photo>"
            "<advert><visible>true</visible><image></image></advert>"
            "<schedule><visible>true</visible><source>schedule.xml</source><images>shows/</images>"
            "<icon>schedule.png</icon><title>Schedule</title></schedule>"
            "<INFO><visible>true</visible><title>About</title><icon>about.png</icon>"
            "<Text>Tolvane &amp;amp; the coast</Text><Size>18</Size></INFO></radioplayer>",
        "<schedule>" + SevenDays() + "</schedule>",
        "<nowplaying><LIVETEXT>Morning Tide</LIVETEXT><LIVEURL>" + base + "shows/show.png</LIVEURL></nowplaying>",
        "<update><Version>4</Version></update>",
    };
}

class StationCheckTest : public ::testing::Test {
protected:
    void Serve(const TStationDocuments& Documents)
    {
        Server.ServeText("/livedata/radioplayer.xml", Documents.Configuration);
        Server.ServeText("/schedule.xml", Documents.Schedule);
        Server.ServeText("/nowplaying.xml", Documents.NowPlaying);
        Server.ServeText("/livedata/radioplayerupdate.xml", Documents.Update);
        for (const char* picture : {"/icons/onnow.png", "/icons/schedule.png", "/icons/about.png", "/adverts/ad.png",
                                    "/shows/show.png"})
            Server.ServeText(picture, PngPicture(Qt::darkGreen, 64, 64), "image/png");
        Server.ServeEndlessAudio("/stream.mp3", TestAudioLoop(), 12000);
    }

    // The stream is left out unless asked for, so only tests about it play it. The date is fixed
    // on a Wednesday, which keeps today's tab the same whenever the suite runs.
    TCheckReport Check(bool WithStream = false)
    {
        TCheckOptions options;
        options.StationURL = Server.BaseURL();
        options.CheckStream = WithStream;
        options.Today = QDate(2026, 12, 16);
        return RunStationCheck(options);
    }

    LocalServer Server;
};

// One single finding has to match on all three counts: grade and document exactly, and the words
// as a part of its problem text.
bool HasFinding(const TCheckReport& Report, TGrade Grade, const QString& Document, const QString& Words)
{
    for (const TFinding& finding : Report.Findings) {
        if (finding.Grade == Grade && finding.Document == Document && finding.Problem.contains(Words))
            return true;
    }
    return false;
}

// The whole report as text, printed when an expectation fails so that the log shows what was found
// instead.
QString Findings(const TCheckReport& Report)
{
    return ReportAsText(Report);
}

TEST_F(StationCheckTest, ASoundStationHasNothingToReport)
{
    Serve(SoundStation(Server.BaseURL()));
    // With the stream, so that the playing flag below has a value to check.
    const TCheckReport report = Check(true);
    EXPECT_EQ(ExitStatusOf(report), 0) << qPrintable(Findings(report));
    EXPECT_TRUE(report.Stream.value(QStringLiteral("playing")).toBool());
    EXPECT_EQ(report.NowPlaying.value(QStringLiteral("line")).toString(), QStringLiteral("Morning Tide"));
    EXPECT_EQ(report.Schedule.value(QStringLiteral("days")).toArray().size(), 7);
    // Wednesday's tab; the five distinct pictures, each fetched once.
    EXPECT_EQ(report.Schedule.value(QStringLiteral("todaysTab")).toInt(), 3);
    EXPECT_EQ(report.Pictures.size(), 5);
    // The seven days and the now-playing document all name this picture, yet it is asked for once.
    EXPECT_EQ(Server.CountRequests("/shows/show.png"), 1);
    EXPECT_EQ(report.Configuration.value(QStringLiteral("tiles")).toInt(), 4);
}

// One fault and the finding it must lead to. In the table, a row with an Error expects exit status
// 2 and one with a Warning expects 1, so a warning row also shows that its change caused no error
// besides.
struct TBrokenStation {
    const char* Name;
    // Edits the documents, which the test serves afterwards, or acts on the server itself when the
    // fault lies in a picture or in the stream.
    std::function<void(TStationDocuments&, LocalServer&)> Break;
    TGrade Grade;
    const char* Document;
    const char* Words;
    int ExitStatus;
    bool WithStream = false;
};

// googletest finds this overload through the row's namespace and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const TBrokenStation& Row, std::ostream* Out)
{
    *Out << Row.Name;
}

// Fails when the text to change is absent: after a rewording of SoundStation a row would otherwise
// leave the station sound and look for a fault that was never made. All occurrences are replaced.
void Replace(QByteArray& Text, const char* From, const char* To)
{
    ASSERT_TRUE(Text.contains(From)) << From;
    Text.replace(From, To);
}

// Joins the station fixture with the row as parameter, so Serve, Check and the server are at hand
// in the parameterized test.
class BrokenStationTest : public StationCheckTest, public ::testing::WithParamInterface<TBrokenStation> {};

TEST_P(BrokenStationTest, NamesTheFaultWithItsGrade)
{
    TStationDocuments documents = SoundStation(Server.BaseURL());
    // The sound station goes up first, so that Break can remove or replace something already
    // served.
    Serve(documents);
    GetParam().Break(documents, Server);
    // The four documents are served again one by one, with the row's edits. Calling Serve here
    // would put back the pictures and the stream that a row has just taken away.
    Server.ServeText("/livedata/radioplayer.xml", documents.Configuration);
    Server.ServeText("/nowplaying.xml", documents.NowPlaying);
    Server.ServeText("/livedata/radioplayerupdate.xml", documents.Update);
    Server.ServeText("/schedule.xml", documents.Schedule);

    const TCheckReport report = Check(GetParam().WithStream);
    EXPECT_TRUE(HasFinding(report, GetParam().Grade, QString::fromUtf8(GetParam().Document),
                           QString::fromUtf8(GetParam().Words)))
        << qPrintable(Findings(report));
    // Checked apart from the finding: the status covers the whole report, so an unexpected graver
    // finding shows up here.
    EXPECT_EQ(ExitStatusOf(report), GetParam().ExitStatus) << qPrintable(Findings(report));
}

const TBrokenStation BrokenStations[] = {
    {"ChildNameInTheWrongCase",
     [](TStationDocuments& d, LocalServer&) {
         Replace(d.Configuration, "<photo><visible>true</visible>", "<photo><Visible>true</Visible>");
     },
     TGrade::Error, "configuration", "is not read: the player reads <visible>", 2},
    {"FlagNeitherTrueNorFalse",
     [](TStationDocuments& d, LocalServer&) { Replace(d.Configuration, "<INFO><visible>true", "<INFO><visible>yes"); },
     TGrade::Warning, "configuration", "neither true nor false", 1},
    {"MissingIconBecomesTheLogo", [](TStationDocuments&, LocalServer& s) { s.Remove("/icons/about.png"); },
     TGrade::Error, "pictures", "shows the station logo instead", 2},
    {"MarkupInATitleStopsTheMenu",
     [](TStationDocuments& d, LocalServer&) {
         Replace(d.Configuration, "<title>About</title>", "<title><b>About</b></title>");
     },
     TGrade::Error, "configuration", "stops building the menu", 2},
    {"PictureThatDoesNotDecode",
     [](TStationDocuments&, LocalServer& s) {
         s.ServeText("/icons/onnow.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + "broken off", "image/png");
     },
     TGrade::Error, "pictures", "stays empty", 2},
    // The player draws no SVG: the tile stays empty, as for bytes that do not decode.
    {"SvgPicture",
     [](TStationDocuments&, LocalServer& s) {
         s.ServeText("/icons/onnow.png", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\"/>",
                     "image/svg+xml");
     },
     TGrade::Error, "pictures", "no PNG, JPEG, GIF, WebP or BMP picture. tile \"On Now\" stays empty", 2},
    {"ErrorPageForAPicture",
     [](TStationDocuments&, LocalServer& s) { s.ServeText("/icons/onnow.png", "<html>Moved</html>", "text/html"); },
     TGrade::Error, "pictures", "stays empty", 2},
    {"PictureFarLargerThanShown",
     [](TStationDocuments&, LocalServer& s) {
         s.ServeText("/icons/onnow.png", PngPicture(Qt::darkGreen, 1600, 1200), "image/png");
     },
     TGrade::Warning, "pictures", "far larger", 1},
    {"MarkupInTheNowPlayingLine",
     [](TStationDocuments& d, LocalServer&) {
         Replace(d.NowPlaying, "<LIVETEXT>Morning Tide", "<LIVETEXT><i>Morning</i> Tide");
     },
     TGrade::Error, "now-playing", "Tolvane Radio (No Data)", 2},
    {"NowPlayingLineInTheWrongCase",
     [](TStationDocuments& d, LocalServer&) {
         Replace(d.NowPlaying, "<LIVETEXT>Morning Tide</LIVETEXT>", "<livetext>Morning Tide</livetext>");
     },
     TGrade::Error, "now-playing", "<LIVETEXT> is missing or empty", 2},
    {"UnreachableSchedule", [](TStationDocuments& d, LocalServer&) { d.Schedule = "<html><body>Not found"; },
     TGrade::Error, "schedule", "opens on no days", 2},
    {"ScheduleWithoutSevenDays",
     [](TStationDocuments& d, LocalServer&) { d.Schedule = "<schedule><Day><name>Sunday</name></Day></schedule>"; },
     TGrade::Warning, "schedule", "has 1 days", 1},
    {"AdvertWithoutAnyAdvertPicture",
     [](TStationDocuments& d, LocalServer&) { Replace(d.Configuration, "<advert>ad.png</advert>", ""); }, TGrade::Error,
     "configuration", "lists none", 2},
    {"InfoColourWithoutAlpha",
     [](TStationDocuments& d, LocalServer&) {
         Replace(d.Configuration, "<Size>18</Size>", "<Size>18</Size><Colour>0000FF</Colour>");
     },
     TGrade::Warning, "configuration", "invisible", 1},
    // The player's own limit for a now-playing document, 64 KiB: a larger one is a failed poll.
    {"NowPlayingDocumentOverThePlayersLimit",
     [](TStationDocuments& d, LocalServer&) {
         Replace(d.NowPlaying, "</nowplaying>", "<!--" + QByteArray(65 * 1024, 'x') + "--></nowplaying>");
     },
     TGrade::Error, "now-playing", "too large", 2},
    {"UpdateLineHoldingMarkup",
     [](TStationDocuments& d, LocalServer&) {
         d.Update = "<update><Version>5</Version><line>Get <b>it</b></line></update>";
     },
     TGrade::Error, "update", "stops its start here", 2},
    {"StreamThatDoesNotPlay",
     [](TStationDocuments&, LocalServer& s) {
         s.Remove("/stream.mp3");
         s.ServeText("/stream.mp3", "gone", "text/plain", 404);
     },
     TGrade::Error, "stream", "Failed to Connect", 2, true},
};

// The row's name becomes part of the test's name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Rows, BrokenStationTest, ::testing::ValuesIn(BrokenStations),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A playlist in config/stream: the report names the address it led to and
// the format the media back end reports of it, in both outputs.
TEST_F(StationCheckTest, TheStreamsPlaylistAndFormatAreReported)
{
    TStationDocuments documents = SoundStation(Server.BaseURL());
    const QByteArray stream = Server.URL("/stream.mp3").toUtf8();
    // Only the configuration changes: the MP3 stays where it was, now reached by way of the
    // playlist.
    Replace(documents.Configuration, "stream.mp3</stream>", "listen.pls</stream>");
    Serve(documents);
    Server.ServeText("/listen.pls", "[playlist]\nNumberOfEntries=1\nFile1=" + stream + "\nLength1=-1\nVersion=2\n",
                     "audio/x-scpls");

    const TCheckReport report = Check(true);
    // A playlist in place of a direct stream is no finding.
    EXPECT_EQ(ExitStatusOf(report), 0) << qPrintable(Findings(report));
    const QJsonObject& section = report.Stream;
    EXPECT_TRUE(section.value(QStringLiteral("playing")).toBool());
    // Exactly one entry: the address taken from the playlist, without the playlist's own.
    EXPECT_EQ(section.value(QStringLiteral("followed")).toArray(), QJsonArray{QString::fromUtf8(stream)});
    EXPECT_EQ(section.value(QStringLiteral("playingAddress")).toString(), QString::fromUtf8(stream));
    // The demo loop: MP3 at 44.1 kHz, 96 kbit/s.
    EXPECT_EQ(section.value(QStringLiteral("codec")).toString(), QStringLiteral("mp3"));
    EXPECT_EQ(section.value(QStringLiteral("sampleRate")).toInt(), 44100);
    // Allows for an estimate by the back end: anything from 92000 to 100000 passes.
    EXPECT_NEAR(section.value(QStringLiteral("bitRate")).toDouble(), 96000.0, 4000.0);

    // The text output is checked for the same values as the JSON section, so neither form can lose
    // one unnoticed.
    const QString text = ReportAsText(report);
    EXPECT_TRUE(text.contains(QStringLiteral("  followed: ") + QString::fromUtf8(stream))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("  codec: mp3"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("  sampleRate: 44100"))) << qPrintable(text);
}

// A stream that does not play: the report says why for each address tried,
// the advice follows the reason, and no listener password is printed.
TEST_F(StationCheckTest, AStreamThatDoesNotPlaySaysWhyAndWhatToChange)
{
    TRawAnswerServer icecast("HTTP/1.0 401 Authentication Required\r\nContent-Type: text/html\r\n\r\nNo entry\r\n");
    int refusedPort = 0;
    {
        LocalServer gone;
        refusedPort = gone.Port();
        gone.Stop();
    }
    struct TRow {
        const char* Name;
        QString Stream;       // config/stream
        std::string Counted;  // a playlist asked for once, however it loops
        const char* Reason;   // in the problem and the JSON
        const char* Advice;
    };
    const QString base = Server.BaseURL();
    const std::vector<TRow> rows = {
        {"a wrong listener password", icecast.URL("/live.mp3").replace(QStringLiteral("//"),
                                                                        QStringLiteral("//listener:hunter2@")),
         "", "HTTP 401 Authentication Required", "listener credentials"},
        {"a missing mount", base + "missing.mp3", "", "HTTP 404 Not Found", "mount"},
        {"a refused connection", QStringLiteral("http://127.0.0.1:%1/live.mp3").arg(refusedPort), "",
         "connection refused", "Nothing listens"},
        {"a web page", base + "page.html", "", "not audio (text/html)", "Ogg Vorbis, Opus, FLAC or HLS"},
        {"an m3u naming itself", base + "self.m3u", "/self.m3u", "leads back to itself", "names itself"},
        {"a pls naming itself twice", base + "twice.pls", "/twice.pls", "leads back to itself", "names itself"},
        {"a.m3u to b.pls to a.m3u", base + "a.m3u", "/b.pls", "leads back to itself", "names itself"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TStationDocuments documents = SoundStation(Server.BaseURL());
        Replace(documents.Configuration, (Server.BaseURL() + "stream.mp3").toUtf8().constData(),
                row.Stream.toUtf8().constData());
        Serve(documents);
        Server.ServeText("/page.html", "<html><body>Listen</body></html>", "text/html");
        Server.ServeText("/self.m3u", ("#EXTM3U\n" + base + "self.m3u\n").toUtf8(), "audio/x-mpegurl");
        Server.ServeText("/twice.pls", ("[playlist]\nFile1=" + base + "twice.pls\nFile2=twice.pls\n").toUtf8(),
                         "audio/x-scpls");
        Server.ServeText("/a.m3u", (base + "b.pls\n").toUtf8(), "audio/x-mpegurl");
        Server.ServeText("/b.pls", ("[playlist]\nFile1=" + base + "a.m3u\n").toUtf8(), "audio/x-scpls");
        Server.ClearLog();

        const TCheckReport report = Check(true);
        EXPECT_EQ(ExitStatusOf(report), 2);
        EXPECT_FALSE(report.Stream.value(QStringLiteral("playing")).toBool());
        EXPECT_TRUE(report.Stream.value(QStringLiteral("reason")).toString().contains(QLatin1String(row.Reason)))
            << qPrintable(QJsonDocument(report.Stream).toJson());
        const QJsonArray addresses = report.Stream.value(QStringLiteral("addresses")).toArray();
        ASSERT_FALSE(addresses.isEmpty());
        EXPECT_TRUE(addresses.last().toObject().value(QStringLiteral("reason")).toString().contains(
            QLatin1String(row.Reason)));
        const TFinding* stream = nullptr;
        for (const TFinding& finding : report.Findings)
            if (finding.Document == QLatin1String("stream") && finding.Grade == TGrade::Error)
                stream = &finding;
        ASSERT_TRUE(stream) << qPrintable(Findings(report));
        EXPECT_TRUE(stream->Problem.contains(QLatin1String(row.Reason))) << qPrintable(stream->Problem);
        EXPECT_TRUE(stream->Problem.contains(QLatin1String("Failed to Connect")));
        EXPECT_TRUE(stream->Advice.contains(QLatin1String(row.Advice))) << qPrintable(stream->Advice);
        if (!row.Counted.empty()) {
            EXPECT_EQ(Server.CountRequests(row.Counted), 1);
        }
        const QByteArray json = ReportAsJSON(report);
        EXPECT_FALSE(json.contains("hunter2"));
        EXPECT_FALSE(ReportAsText(report).contains(QLatin1String("hunter2")));
    }
}

// A stream and a playlist reached through redirects: the stream plays, and
// each redirect is a warning that names where it ended.
TEST_F(StationCheckTest, RedirectsToTheStreamAreWarnedOf)
{
    TStationDocuments documents = SoundStation(Server.BaseURL());
    Replace(documents.Configuration, "stream.mp3</stream>", "listen</stream>");
    Serve(documents);
    Server.On("/listen", [](const httplib::Request&, httplib::Response& Response) {
        Response.set_redirect("/lists/listen.m3u");
    });
    Server.ServeText("/lists/listen.m3u", "#EXTM3U\n../live\n", "audio/x-mpegurl");
    Server.On("/live", [](const httplib::Request&, httplib::Response& Response) { Response.set_redirect("/stream.mp3"); });

    const TCheckReport report = Check(true);
    EXPECT_TRUE(report.Stream.value(QStringLiteral("playing")).toBool()) << qPrintable(Findings(report));
    EXPECT_EQ(ExitStatusOf(report), 1) << qPrintable(Findings(report));
    EXPECT_TRUE(HasFinding(report, TGrade::Warning, QStringLiteral("stream"),
                           QStringLiteral("The playlist is reached through a redirect, to ") +
                               Server.URL("/lists/listen.m3u")))
        << qPrintable(Findings(report));
    EXPECT_TRUE(HasFinding(report, TGrade::Warning, QStringLiteral("stream"),
                           QStringLiteral("The stream is reached through a redirect, to ") + Server.URL("/stream.mp3")))
        << qPrintable(Findings(report));
    const QJsonArray addresses = report.Stream.value(QStringLiteral("addresses")).toArray();
    ASSERT_EQ(addresses.size(), 2);
    EXPECT_EQ(addresses[1].toObject().value(QStringLiteral("redirectedTo")).toString(), Server.URL("/stream.mp3"));
}

// The pictures as the listener gets them: an SVG drawing that shows a local
// file is reported as the logo it becomes, and nothing opens the file; a photo
// stored on its side is reported at its upright size, with nothing wrong.
TEST_F(StationCheckTest, PicturesAreReportedAsTheListenerGetsThem)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString decoy = folder.filePath(QStringLiteral("decoy.png"));
    {
        QFile file(decoy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PngPicture(Qt::darkGreen, 8, 8));
    }
    FileOpenWatch opens(decoy);
    ASSERT_TRUE(opens.Watching());

    Serve(SoundStation(Server.BaseURL()));
    Server.ServeText("/icons/about.png", SvgShowing(decoy.toUtf8()), "image/svg+xml");
    QImage lying(48, 32, QImage::Format_RGB32);
    lying.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    lying.save(&buffer, "JPEG");
    Server.ServeText("/icons/onnow.png", WithExifOrientation(jpeg, 6), "image/jpeg");

    const TCheckReport report = Check();
    EXPECT_FALSE(opens.Opened()) << "the check opened the file the SVG names";
    std::optional<QJsonObject> about, onNow;
    for (const QJsonValue& value : report.Pictures) {
        const QJsonObject picture = value.toObject();
        if (picture.value(QStringLiteral("address")).toString().endsWith(QLatin1String("/icons/about.png")))
            about = picture;
        if (picture.value(QStringLiteral("address")).toString().endsWith(QLatin1String("/icons/onnow.png")))
            onNow = picture;
    }
    ASSERT_TRUE(about && onNow);
    EXPECT_FALSE(about->value(QStringLiteral("decoded")).toBool());
    EXPECT_TRUE(HasFinding(report, TGrade::Error, QStringLiteral("pictures"),
                           QStringLiteral("tile \"About\" stays empty")))
        << qPrintable(Findings(report));
    EXPECT_TRUE(onNow->value(QStringLiteral("decoded")).toBool());
    EXPECT_EQ(onNow->value(QStringLiteral("width")).toInt(), 32);
    EXPECT_EQ(onNow->value(QStringLiteral("height")).toInt(), 48);
    // The SVG's error is the only finding.
    EXPECT_EQ(report.Findings.size(), 1u) << qPrintable(Findings(report));
}

// Each document and picture the station serves through a redirect is warned
// of, naming where it ended; the sections name it too. Nothing else is wrong.
TEST_F(StationCheckTest, EachRedirectOnTheWayIsWarnedOf)
{
    TStationDocuments documents = SoundStation(Server.BaseURL());
    Replace(documents.Configuration, "nowplaying.xml</metadata>", "old/nowplaying.xml</metadata>");
    Replace(documents.Configuration, "<source>schedule.xml</source>", "<source>old/schedule.xml</source>");
    Replace(documents.Configuration, "<icon>about.png</icon>", "<icon>old-about.png</icon>");
    Serve(documents);
    const auto redirect = [this](const std::string& From, const std::string& To) {
        Server.On(From, [To](const httplib::Request&, httplib::Response& response) { response.set_redirect(To); });
    };
    Server.ServeText("/moved/radioplayer.xml", documents.Configuration);
    redirect("/livedata/radioplayer.xml", "/moved/radioplayer.xml");
    redirect("/old/nowplaying.xml", "/nowplaying.xml");
    // Two on the way: the warning counts them.
    redirect("/old/schedule.xml", "/older/schedule.xml");
    redirect("/older/schedule.xml", "/schedule.xml");
    redirect("/icons/old-about.png", "/icons/about.png");
    Server.ServeText("/moved/radioplayerupdate.xml", documents.Update);
    redirect("/livedata/radioplayerupdate.xml", "/moved/radioplayerupdate.xml");

    const TCheckReport report = Check();
    const struct {
        const char* Document;
        std::string Asked;
        std::string Ended;
        const char* How;
    } rows[] = {
        {"configuration", "/livedata/radioplayer.xml", "/moved/radioplayer.xml", "a redirect"},
        {"now-playing", "/old/nowplaying.xml", "/nowplaying.xml", "a redirect"},
        {"schedule", "/old/schedule.xml", "/schedule.xml", "2 redirects"},
        {"pictures", "/icons/old-about.png", "/icons/about.png", "a redirect"},
        {"update", "/livedata/radioplayerupdate.xml", "/moved/radioplayerupdate.xml", "a redirect"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Document);
        const auto found = std::find_if(report.Findings.begin(), report.Findings.end(), [&](const TFinding& f) {
            return f.Document == QLatin1String(row.Document) && f.Where == Server.URL(row.Asked);
        });
        ASSERT_NE(found, report.Findings.end()) << qPrintable(Findings(report));
        EXPECT_EQ(found->Grade, TGrade::Warning);
        EXPECT_TRUE(found->Problem.contains(QStringLiteral("Reached through %1 to %2:")
                                                .arg(QLatin1String(row.How), Server.URL(row.Ended))))
            << found->Problem.toStdString();
    }
    EXPECT_EQ(report.Findings.size(), std::size(rows)) << qPrintable(Findings(report));
    EXPECT_EQ(ExitStatusOf(report), 1);
    EXPECT_EQ(report.Configuration.value(QStringLiteral("redirectedTo")).toString(),
              Server.URL("/moved/radioplayer.xml"));
    EXPECT_EQ(report.NowPlaying.value(QStringLiteral("redirectedTo")).toString(), Server.URL("/nowplaying.xml"));
    // The player reads what the redirects led to, and so does the check.
    EXPECT_EQ(report.NowPlaying.value(QStringLiteral("line")).toString(), QStringLiteral("Morning Tide"));
    EXPECT_EQ(report.Schedule.value(QStringLiteral("days")).toArray().size(), 7);
}

// A station whose addresses carry a listener's password: neither form of the
// report shows it, wherever the address appears (the station, the settings,
// the stream the media back end followed, a finding's place and words).
TEST_F(StationCheckTest, NoPasswordInEitherReport)
{
    const QString base = Server.BaseURL();
    QString secured = base;
    secured.replace(QStringLiteral("http://"), QStringLiteral("http://listener:secret@"));
    TStationDocuments documents = SoundStation(secured);
    // A picture that is missing, so its address is in a finding as well.
    Replace(documents.Configuration, "<icon>about.png</icon>", "<icon>missing.png</icon>");
    Serve(documents);

    TCheckOptions options;
    options.StationURL = secured;
    options.Today = QDate(2026, 12, 16);
    const TCheckReport report = RunStationCheck(options);
    ASSERT_TRUE(report.StationRead);
    ASSERT_TRUE(report.Stream.value(QStringLiteral("playing")).toBool()) << qPrintable(Findings(report));
    EXPECT_TRUE(HasFinding(report, TGrade::Error, QStringLiteral("pictures"), QStringLiteral("logo")));

    const QString text = ReportAsText(report);
    const QString json = QString::fromUtf8(ReportAsJSON(report));
    for (const QString& output : {text, json}) {
        EXPECT_FALSE(output.contains(QLatin1String("secret"))) << qPrintable(output);
        // The account stays, so the operator knows which it was.
        EXPECT_TRUE(output.contains(QLatin1String("http://listener:***@127.0.0.1"))) << qPrintable(output);
    }
    EXPECT_TRUE(text.contains(QStringLiteral("error: http://listener:***@127.0.0.1:%1/icons/missing.png:")
                                  .arg(Server.Port())))
        << qPrintable(text);
    // The JSON is still one document of the schema.
    QJsonParseError error;
    const QJsonObject parsed = QJsonDocument::fromJson(json.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(parsed.value(QStringLiteral("stream")).toObject().value(QStringLiteral("address")).toString(),
              QStringLiteral("http://listener:***@127.0.0.1:%1/stream.mp3").arg(Server.Port()));
    EXPECT_EQ(parsed.value(QStringLiteral("errors")).toInt(), 1);
}

TEST_F(StationCheckTest, AStationThatCannotBeReadAtAll)
{
    // Not XML; then no server at all; then a setting that is no station address.
    Server.ServeText("/livedata/radioplayer.xml", "<html><body>Not found", "text/html", 404);
    // 3 is a status of its own, apart from the 1 and 2 of a station that was read and has
    // findings.
    EXPECT_EQ(ExitStatusOf(Check()), 3);

    // Taken while the server still runs, so the next check asks the very address that answered
    // before.
    const QString base = Server.BaseURL();
    Server.Stop();
    TCheckOptions options;
    options.StationURL = base;
    options.CheckStream = false;
    EXPECT_EQ(ExitStatusOf(RunStationCheck(options)), 3);

    // A well-formed URL with another scheme ends with the same status as a station that does not
    // answer.
    options.StationURL = QStringLiteral("file:///etc/");
    EXPECT_EQ(ExitStatusOf(RunStationCheck(options)), 3);
}

TEST_F(StationCheckTest, PrettyPrintedUpdateLinesAreTheElementsOnly)
{
    TStationDocuments documents = SoundStation(Server.BaseURL());
    // The breaks and blanks between the elements are text nodes to an XML parser. The exact
    // comparison below fails if one of them turns up as a line of the notice.
    documents.Update = "<update>\n  <Version>5</Version>\n  <line>New player</line>\n  <line>Get it</line>\n</update>\n";
    Serve(documents);
    const TCheckReport report = Check();
    EXPECT_TRUE(report.Update.value(QStringLiteral("showsNotice")).toBool());
    EXPECT_EQ(report.Update.value(QStringLiteral("lines")).toArray(),
              QJsonArray({QStringLiteral("New player"), QStringLiteral("Get it")}));
}

// The real executable against the real demo station: no errors, and one JSON
// document of the documented schema.
TEST(StationCheckExecutable, DemoStationComesOutWithoutErrors)
{
    DemoStationProcess station;
    // Without an address there is nothing to check, so the test ends here.
    ASSERT_TRUE(station.Listening()) << "demo-station did not report its address";

    QProcess check;
    check.start(QStringLiteral(STATION_CHECK_EXECUTABLE),
                {QStringLiteral("--json"), QString::fromStdString(station.StationURL())});
    // Waits up to a minute, as the executable also tries the stream. An executable that does not
    // start fails here too.
    ASSERT_TRUE(check.waitForFinished(60000));
    const QByteArray output = check.readAllStandardOutput();
    station.Stop(std::chrono::seconds(5));

    QJsonParseError error;
    const QJsonObject report = QJsonDocument::fromJson(output, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << output.constData();
    // The default of -1 makes a missing key fail; a plain toInt() would give 0, the very value
    // expected.
    EXPECT_EQ(report.value(QStringLiteral("errors")).toInt(-1), 0) << output.constData();
    // Warnings are allowed for the demo station, errors are not: 0 and 1 pass, 2 and 3 fail.
    EXPECT_LE(check.exitCode(), 1) << output.constData();
    // The status written into the document has to be the one the process ends with.
    EXPECT_EQ(report.value(QStringLiteral("exitStatus")).toInt(-1), check.exitCode());
    EXPECT_EQ(report.value(QStringLiteral("schema")).toInt(), 1);
    EXPECT_TRUE(report.value(QStringLiteral("stream")).toObject().value(QStringLiteral("playing")).toBool());
    for (const char* section : {"configuration", "stream", "nowPlaying", "schedule", "update"})
        EXPECT_TRUE(report.value(QLatin1String(section)).isObject()) << section;
    EXPECT_TRUE(report.value(QStringLiteral("pictures")).isArray());
    // With no findings the loop has nothing to check. Each one present must carry all five keys as
    // strings, because a missing key is not a string either.
    for (const QJsonValue& finding : report.value(QStringLiteral("findings")).toArray()) {
        const QJsonObject object = finding.toObject();
        for (const char* key : {"grade", "document", "where", "problem", "advice"})
            EXPECT_TRUE(object.value(QLatin1String(key)).isString()) << key;
    }
}

}  // namespace
