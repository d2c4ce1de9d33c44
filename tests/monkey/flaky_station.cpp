/*
 * Runs a local station that serves the demo documents, pictures and an endless audio stream, and
 * spoils many of its answers at random. The constructor reads the demo files once and registers
 * handlers that keep their own copies. A request for a document or picture draws a mood through
 * NextMood and passes it to Misbehave; the handler sends the regular body only when that returns
 * false. The configuration is the exception: it comes late but is never spoiled. Random draws go
 * through RandomBetween, whose lock lets concurrent handlers share one generator. The stream
 * changes only when DisturbTheStream is called from outside.
 */
#include "tests/monkey/flaky_station.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <httplib.h>

#include <chrono>
#include <thread>

namespace {

// A file that cannot be opened gives an empty array rather than an error, so its address would be
// served with an empty body.
QByteArray ReadDemoFile(const QString& Path)
{
    QFile file(QStringLiteral(TOLVANE_SOURCE_DIR "/demo/station/") + Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Titles as stations write them: an "&" and markup-like text among them.
const char* const Titles[] = {
    "Night Shipping & Stars", "Morning Tide", "Harbour Lights <live>", "Fjord Folk", "Request Line: \"Sail Away\"",
    "The Lighthouse Hour", "Tolvane News & Weather",
};
const char* const ShowPictures[] = {"morning-tide.png", "night-shipping.png", "harbour-lights.png", "fjord-folk.png"};

}   // namespace

FlakyStation::FlakyStation(std::uint64_t Seed, const QString& DecoyFolder) : FDecoy(DecoyFolder), FRandom(Seed)
{
    const QString base = Server.BaseURL();
    const QString decoy = QStringLiteral("file://") + FDecoy;

    // The configuration arrives, late or not, so that the player gets past
    // "Loading..."; it carries a local page in the app and one for the desktop.
    QByteArray config = ReadDemoFile(QStringLiteral("livedata/radioplayer.xml"));
    // Has to come before the general replacement below, which would consume the placeholder and
    // leave this longer text nothing to match.
    config.replace("{{STATION}}pages/studio-blog.html", "about:blank");
    config.replace("{{STATION}}", base.toUtf8());
    config.replace("</radioplayer>", "  <HTML><visible>true</visible><external>false</external><source>" +
                                         decoy.toUtf8() + "/page.html</source><title>Local page</title></HTML>\n"
                                         "  <HTML><visible>true</visible><external>true</external><source>" +
                                         decoy.toUtf8() + "/page.html</source><title>Local file</title></HTML>\n"
                                         "</radioplayer>");
    Server.On("/livedata/radioplayer.xml", [this, config](const httplib::Request&, httplib::Response& Response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(RandomBetween(0, 1500)));
        Response.set_content(config.toStdString(), "text/xml; charset=utf-8");
    });
    ServeDocument("/livedata/schedule.xml", ReadDemoFile(QStringLiteral("livedata/schedule.xml")), 60);
    ServeDocument("/livedata/radioplayerupdate.xml", ReadDemoFile(QStringLiteral("livedata/radioplayerupdate.xml")),
                  60);
    Server.On("/livedata/nowplaying.xml", [this](const httplib::Request&, httplib::Response& Response) {
        const QByteArray body = NowPlaying();
        if (!Misbehave(NextMood(60), Response, body, "text/xml", "document.xml"))
            Response.set_content(body.toStdString(), "text/xml; charset=utf-8");
    });

    QDirIterator pictures(QStringLiteral(TOLVANE_SOURCE_DIR "/demo/station/images"), {QStringLiteral("*.png")},
                          QDir::Files, QDirIterator::Subdirectories);
    const QString root = QStringLiteral(TOLVANE_SOURCE_DIR "/demo/station/");
    while (pictures.hasNext()) {
        // The iterator's paths begin with root, so cutting that off leaves, say,
        // "images/shows/fjord-folk.png", which is both the address after the slash and the path
        // ReadDemoFile expects.
        const QString file = pictures.next();
        ServePicture("/" + file.mid(root.size()).toStdString(), ReadDemoFile(file.mid(root.size())));
    }
    Server.ServeEndlessAudio("/stream/tolvane.mp3", TestAudioLoop(), 16000);
}

int FlakyStation::RandomBetween(int Low, int High)
{
    // Both bounds can be drawn. The lock is released on return, so a handler that sleeps for the
    // drawn time does not hold up the others.
    std::lock_guard lock(FLock);
    return std::uniform_int_distribution<int>(Low, High)(FRandom);
}

FlakyStation::TMood FlakyStation::NextMood(int FinePercent)
{
    const int roll = RandomBetween(0, 99);
    if (roll < FinePercent)
        return TMood::Fine;
    const TMood others[] = {TMood::Slow, TMood::Missing, TMood::Unavailable, TMood::CutOff, TMood::ToLocalFile};
    // The roll is reused to pick the fault. With FinePercent 60, rolls 60 to 99 remain, eight for
    // each of the five moods: 60 gives Slow, 63 gives CutOff. The split stays even as long as 100
    // minus FinePercent is a multiple of five.
    return others[roll % std::size(others)];
}

bool FlakyStation::Misbehave(TMood Mood, httplib::Response& Response, const QByteArray& Body,
                             const std::string& ContentType, const char* LocalName)
{
    switch (Mood) {
    case TMood::Missing:
        Response.status = 404;
        return true;
    case TMood::Unavailable:
        Response.status = 503;
        return true;
    case TMood::Slow:
        std::this_thread::sleep_for(std::chrono::milliseconds(RandomBetween(100, 3000)));
        return false;
    case TMood::ToLocalFile:
        Response.set_redirect(("file://" + FDecoy + "/" + QLatin1String(LocalName)).toStdString());
        return true;
    case TMood::CutOff: {
        // Headers and half the body, then the connection ends.
        const std::string half = Body.left(Body.size() / 2).toStdString();
        // The full size is announced, so the client can tell that the answer fell short. The
        // provider runs after the handler has returned, hence its own copy of the half.
        Response.set_content_provider(size_t(Body.size()), ContentType, [half](size_t Offset, size_t, httplib::DataSink& Sink) {
            if (Offset == 0)
                Sink.write(half.data(), half.size());
            return false;
        });
        return true;
    }
    case TMood::Fine:
        break;
    }
    return false;
}

void FlakyStation::ServeDocument(const std::string& Path, QByteArray Body, int FinePercent)
{
    // The mood is drawn per request, so a document that failed once may arrive whole on the next
    // try.
    Server.On(Path, [this, Body, FinePercent](const httplib::Request&, httplib::Response& Response) {
        if (!Misbehave(NextMood(FinePercent), Response, Body, "text/xml", "document.xml"))
            Response.set_content(Body.toStdString(), "text/xml; charset=utf-8");
    });
}

void FlakyStation::ServePicture(const std::string& Path, QByteArray Picture)
{
    Server.On(Path, [this, Picture](const httplib::Request&, httplib::Response& Response) {
        if (!Misbehave(NextMood(70), Response, Picture, "image/png", "picture.png"))
            Response.set_content(Picture.toStdString(), "image/png");
    });
}

QByteArray FlakyStation::NowPlaying()
{
    // A new line every second, its picture one of the shows', none, or a local file.
    const auto second = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::steady_clock::now().time_since_epoch()).count();
    // Title and picture indexes step separately: second 9 gives title 2 and picture 1, and a
    // pairing recurs after 28 seconds.
    const QString title = QString::fromUtf8(Titles[second % std::size(Titles)]);
    QString picture;
    switch (RandomBetween(0, 3)) {
    case 0:
        picture = Server.URL("images/shows/" + std::string(ShowPictures[second % std::size(ShowPictures)]));
        break;
    case 1:
        picture = QStringLiteral("file://") + FDecoy + QStringLiteral("/now.png");
        break;
    default:
        break;
    }
    // Escaping keeps the XML well-formed: the bare ampersand or angle brackets in some titles
    // would otherwise break the document.
    return "<nowplaying><LIVETEXT>" + title.toHtmlEscaped().toUtf8() + "</LIVETEXT><LIVEURL>" +
           picture.toHtmlEscaped().toUtf8() + "</LIVEURL></nowplaying>";
}

// A stall spans two calls, and the one that ends it starts nothing new. FStalled is not guarded by
// FLock, so calls have to come from one thread.
void FlakyStation::DisturbTheStream()
{
    // A drop the back end must bridge, or a stall that ends when the clock
    // next comes by.
    if (FStalled) {
        Server.SetAudioStalled(false);
        FStalled = false;
        return;
    }
    if (RandomBetween(0, 1) == 0) {
        Server.DropAudioStreams();
    } else {
        Server.SetAudioStalled(true);
        FStalled = true;
    }
}
