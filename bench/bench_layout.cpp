// How long the UI thread works to build what a station sends, at growing
// sizes: an information page of many paragraphs, a menu of many entries, a
// schedule of many shows and an update notice of many lines. Each is served on
// 127.0.0.1 and built by the window's own code; the figures must grow in
// proportion to the size. See bench/README.md.
#include "bench/support/bench_support.h"
#include "tests/support/local_server.h"
#include "ui/main/Unit1.h"
#include "ui/update/Unit2.h"

#include <httplib.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

QByteArray Config(const QByteArray& Entries)
{
    return "<radioplayer><config><icons>icons/</icons><stream>http://127.0.0.1:9/stream</stream></config>" + Entries +
           "</radioplayer>";
}

QByteArray Paragraph(int Index)
{
    return "<Text>Paragraph " + QByteArray::number(Index) +
           ": the station's own words about its programme, its people and its history, long enough to wrap "
           "over two or three lines at the window's width &amp;amp; with a reference or two.</Text>";
}

QByteArray InfoPage(int Paragraphs)
{
    QByteArray entry = "<INFO><visible>true</visible><title>A long page</title><icon>info.png</icon>";
    for (int i = 0; i < Paragraphs; ++i)
        entry += Paragraph(i);
    return Config(entry + "</INFO>");
}

// Information entries with one paragraph each: a tile and a page apiece, the
// most a configuration entry builds.
QByteArray MenuOf(int Entries)
{
    QByteArray entries;
    for (int i = 0; i < Entries; ++i)
        entries += "<INFO><visible>true</visible><title>Page " + QByteArray::number(i) + "</title><icon>" +
                   QByteArray::number(i) + ".png</icon>" + Paragraph(i) + "</INFO>";
    return Config(entries);
}

// Information entries of the smallest kind, each with a picture of its own: a
// tile, a page and a download apiece. 40,000 of them stay under the
// configuration's 4 MiB limit.
QByteArray MenuWithPicturesOf(int Entries)
{
    QByteArray entries;
    for (int i = 0; i < Entries; ++i) {
        const QByteArray n = QByteArray::number(i);
        entries += "<INFO><visible>true</visible><title>P" + n + "</title><icon>" + n + ".png</icon><Text>t</Text></INFO>";
    }
    return Config(entries);
}

// A small picture, as a station's icons are once scaled for a phone.
QByteArray SmallPicture()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray ScheduleEntry()
{
    return Config("<schedule><visible>true</visible><source>livedata/schedule.xml</source><images>shows/</images>"
                  "<icon>schedule.png</icon><title>Schedule</title></schedule>");
}

// All the shows on one day: the longest column a station can send.
QByteArray ScheduleOf(int Shows)
{
    QByteArray shows;
    for (int i = 0; i < Shows; ++i)
        shows += "<show><image>show" + QByteArray::number(i % 50) + ".png</image><time>" +
                 QByteArray::number(i % 24) + ":00</time><name>Show " + QByteArray::number(i) +
                 "</name><description>Music and talk &lt;BR&gt;with the presenter, the news and the "
                 "weather &lt;B&gt;after&lt;/B&gt; it.</description></show>";
    return "<schedule><Day><name>Wednesday</name>" + shows + "</Day></schedule>";
}

QByteArray UpdateOf(int Lines)
{
    QByteArray lines;
    for (int i = 0; i < Lines; ++i)
        lines += "<line>Line " + QByteArray::number(i) + " of what is new in this build.</line>";
    return "<update><Version>5</Version>" + lines + "</update>";
}

// A figure for a document the window refused (a limit) or built only in part
// would mean nothing: say so beside it.
void Expect(bool Holds, const char* What)
{
    if (!Holds)
        std::printf("  (not measured as meant: %s)\n", What);
}

double MsSince(const QElapsedTimer& Clock)
{
    return double(Clock.nsecsElapsed()) / 1e6;
}

// Parsing alone, as the window does it on the UI thread once a document has
// arrived: the part of its time that is not building.
double ParseMs(LocalServer& Server, const std::string& Path)
{
    TNetHTTPClient client;
    TNetHTTPRequest request{client};
    request.MaxBodyBytes = 64 * 1024 * 1024;
    const QString text = request.Get(Server.URL(Path)).ContentAsString;
    QElapsedTimer clock;
    clock.start();
    TXMLDocument document;
    document.SetXML(text);
    document.SetActive(true);
    return MsSince(clock);
}

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct UITime {
    double Wall = 0;   // while the UI thread was not waiting for events
    double Cpu = 0;    // the UI thread's own processor time: what a loaded machine does not stretch
};

// The time the UI thread works (is not waiting for events) while Start runs,
// until the window calls the step Start hands it, and while it delivers the
// events that step left posted (the new controls' polish requests), as its
// loop does next: the documents arrive off the UI thread, so their transfer
// is not in it.
UITime UIThreadTime(const std::function<void(std::function<void()> Done)>& Start)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QElapsedTimer busy;
    UITime total;
    const auto awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] {
        if (!busy.isValid())
            busy.start();
    });
    const auto asleep = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
        if (busy.isValid())
            total.Wall += MsSince(busy);
        busy.invalidate();
    });
    QEventLoop loop;
    bool done = false;
    const double cpuBefore = ThreadCpuMs();
    busy.start();
    Start([&] {
        done = true;
        loop.quit();
    });
    if (!done) {
        QTimer::singleShot(600000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QObject::disconnect(awake);
    QObject::disconnect(asleep);
    if (!busy.isValid())
        busy.start();
    QCoreApplication::sendPostedEvents();
    total.Wall += MsSince(busy);
    total.Cpu = ThreadCpuMs() - cpuBefore;
    return total;
}

struct Figures {
    double Total = 0;      // the UI thread's time for the window's step: parse and build
    double Cpu = 0;        // its processor time
    double Fetching = 0;   // parse alone
    double Showing = 0;    // showing the result and painting the window once
    double Building() const { return std::max(0.0, Total - Fetching); }
};

Figures Median(std::vector<Figures> Runs)
{
    const auto medianOf = [&](auto Member) {
        std::vector<double> values;
        for (const Figures& run : Runs)
            values.push_back(run.*Member);
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    return {medianOf(&Figures::Total), medianOf(&Figures::Cpu), medianOf(&Figures::Fetching),
            medianOf(&Figures::Showing)};
}

// Delivers what the window left posted before it goes, as its loop would have
// done long before: a control freed with an event still queued for it makes Qt
// search the whole queue, which after a large build holds an event or two per
// control. Not part of any figure.
struct TWindowDeleter {
    void operator()(TForm1* Form) const
    {
        QCoreApplication::sendPostedEvents();
        delete Form;
    }
};
using TWindow = std::unique_ptr<TForm1, TWindowDeleter>;

TWindow NewWindow(LocalServer& Server)
{
    TWindow form(new TForm1);
    form->StartupTimer->SetEnabled(false);
    form->Station.StationBaseURL = Server.BaseURL();
    form->show();
    QApplication::processEvents();
    return form;
}

// The end of loading as the image loader's last step leaves the window.
void ShowMenu(TForm1& Form)
{
    Form.Loading.Finish();
    Form.MenuPage->SetVisible(true);
    Form.FormResize(nullptr);
}

Figures InfoPageRun(LocalServer& Server, int Paragraphs)
{
    Server.ServeText("/livedata/radioplayer.xml", InfoPage(Paragraphs));
    auto form = NewWindow(Server);
    Figures figures;
    figures.Fetching = ParseMs(Server, "/livedata/radioplayer.xml");
    const UITime step = UIThreadTime([&](std::function<void()> Done) { form->LoadStationConfig(std::move(Done)); });
    figures.Total = step.Wall;
    figures.Cpu = step.Cpu;
    QElapsedTimer clock;
    ShowMenu(*form);
    clock.start();
    form->MenuPageTap(form->MenuPage->Controls().value(0), {});
    form->grab();
    figures.Showing = MsSince(clock);
    return figures;
}

Figures MenuRun(LocalServer& Server, int Entries)
{
    Server.ServeText("/livedata/radioplayer.xml", MenuOf(Entries));
    auto form = NewWindow(Server);
    Figures figures;
    figures.Fetching = ParseMs(Server, "/livedata/radioplayer.xml");
    const UITime step = UIThreadTime([&](std::function<void()> Done) { form->LoadStationConfig(std::move(Done)); });
    figures.Total = step.Wall;
    figures.Cpu = step.Cpu;
    Expect(form->MenuPage->Controls().size() == Entries, "the menu does not hold every entry's tile");
    QElapsedTimer clock;
    clock.start();
    ShowMenu(*form);
    form->grab();
    figures.Showing = MsSince(clock);
    return figures;
}

Figures ScheduleRun(LocalServer& Server, int Shows)
{
    Server.ServeText("/livedata/radioplayer.xml", ScheduleEntry());
    Server.ServeText("/livedata/schedule.xml", ScheduleOf(Shows));
    auto form = NewWindow(Server);
    Figures figures;
    figures.Fetching = ParseMs(Server, "/livedata/radioplayer.xml") + ParseMs(Server, "/livedata/schedule.xml");
    form->Options.ScheduleToday = [] { return QDate(2024, 1, 7); };   // a Sunday: the first tab
    const UITime step = UIThreadTime([&](std::function<void()> Done) { form->LoadStationConfig(std::move(Done)); });
    figures.Total = step.Wall;
    figures.Cpu = step.Cpu;
    // A separator and a block per show.
    const auto* column = form->ScheduleDays->findChild<TScrollBox*>();
    Expect(column && column->Content()->Controls().size() == 2 * Shows, "the day column does not hold every show");
    QElapsedTimer clock;
    ShowMenu(*form);
    clock.start();
    form->MenuPageTap(form->MenuPage->Controls().value(0), {});
    form->grab();
    figures.Showing = MsSince(clock);
    return figures;
}

Figures UpdateRun(LocalServer& Server, int Lines)
{
    Server.ServeText("/livedata/radioplayerupdate.xml", UpdateOf(Lines));
    auto form = NewWindow(Server);
    Figures figures;
    figures.Fetching = ParseMs(Server, "/livedata/radioplayerupdate.xml");
    const UITime step = UIThreadTime([&](std::function<void()> Done) { form->CheckForUpdate(std::move(Done)); });
    figures.Total = step.Wall;
    figures.Cpu = step.Cpu;
    auto* notice = form->findChild<TUpdateForm*>();
    Expect(notice && notice->UpdateMsg->Lines().size() == Lines, "the notice does not show every line");
    QElapsedTimer clock;
    clock.start();
    if (notice)
        notice->grab();
    figures.Showing = MsSince(clock);
    return figures;
}

// The longest the UI thread went without running a 10 ms timer: what a
// listener feels as a window that does not answer.
class TStallMeter {
public:
    TStallMeter()
    {
        FTicker.setTimerType(Qt::PreciseTimer);
        FTicker.setInterval(10);
        QObject::connect(&FTicker, &QTimer::timeout, [this] {
            FLongest = std::max(FLongest, MsSince(FSinceTick));
            FSinceTick.restart();
        });
        FSinceTick.start();
        FTicker.start();
    }
    double LongestMs() { return std::max(FLongest, MsSince(FSinceTick)); }

private:
    QTimer FTicker;
    QElapsedTimer FSinceTick;
    double FLongest = 0;
};

struct LoadFigures {
    double Walk = 0;     // the configuration's walk: one step on the UI thread
    double Loader = 0;   // from the loader's start to its last step, wall clock
    double Ui = 0;       // the UI thread's working time over both
    double Stall = 0;    // the longest the UI thread stood still while the loader ran
    bool Complete = false;
};

// A station that sends each answer at once (TCP_NODELAY), as a web server
// does: cpp-httplib's default leaves Nagle's algorithm on, which holds the body
// of a small answer back until the client's delayed ACK (~40 ms), and that
// wait, not the player, would be most of a picture's time.
class PromptStation {
public:
    PromptStation() : FPicture(SmallPicture().toStdString())
    {
        FServer.set_tcp_nodelay(true);
        FServer.Get("/livedata/radioplayer.xml", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(FLock);
            response.set_content(FConfiguration, "text/xml; charset=utf-8");
        });
        FServer.Get(R"(/icons/\d+\.png)", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(FPicture, "image/png");
        });
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
        while (!FServer.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PromptStation()
    {
        FServer.stop();
        FThread.join();
    }
    QString BaseURL() const { return QStringLiteral("http://127.0.0.1:%1/").arg(FPort); }
    void ServeConfiguration(const QByteArray& Document)
    {
        std::lock_guard lock(FLock);
        FConfiguration = Document.toStdString();
    }

private:
    const std::string FPicture;
    std::mutex FLock;
    std::string FConfiguration;
    httplib::Server FServer;
    int FPort = 0;
    std::thread FThread;
};

// The whole load as at a real start, in a shown window: the configuration's
// walk, then the image loader until its last step ends "Loading...".
LoadFigures LoadRun(PromptStation& Station, int Entries)
{
    TWindow form(new TForm1);
    form->StartupTimer->SetEnabled(false);
    form->Station.StationBaseURL = Station.BaseURL();
    form->show();
    QApplication::processEvents();
    LoadFigures figures;
    QElapsedTimer clock;
    std::unique_ptr<TStallMeter> stalls;
    const UITime step = UIThreadTime([&](std::function<void()> Done) {
        QObject::connect(form->NoDataMsg, &TControl::VisibleChanged, form.get(), [Done](bool Visible) {
            if (!Visible)
                Done();
        });
        clock.start();
        form->LoadStationConfig([&] {
            figures.Walk = MsSince(clock);
            clock.restart();
            stalls = std::make_unique<TStallMeter>();
            form->ProcessImageList();
        });
    });
    figures.Loader = MsSince(clock);
    figures.Ui = step.Wall;
    figures.Stall = stalls ? stalls->LongestMs() : 0;
    const auto* last = form->MenuPage->Controls().isEmpty() ? nullptr : form->MenuPage->Controls().last();
    const auto* picture = last ? qobject_cast<const TRectangle*>(last->Controls().value(0)) : nullptr;
    figures.Complete = form->MenuPage->Controls().size() == Entries && picture && !picture->FillBitmap()->IsEmpty() &&
                       !form->NoDataMsg->Visible();
    return figures;
}

void MeasureLoading(const std::vector<int>& Sizes, int Runs)
{
    PromptStation station;
    std::printf("\nWhole load (LoadStationConfig, then ProcessImageList until \"Loading...\" ends), INFO entries "
                "with a picture each, window shown\n%10s %10s %10s %10s %10s %12s %10s\n",
                "entries", "walk ms", "loader ms", "total ms", "UI ms", "longest stall", "per 1000");
    for (int size : Sizes) {
        station.ServeConfiguration(MenuWithPicturesOf(size));
        std::vector<double> walk, loader, total, ui, stall;
        bool complete = true;
        for (int run = 0; run < Runs; ++run) {
            const LoadFigures figures = LoadRun(station, size);
            walk.push_back(figures.Walk);
            loader.push_back(figures.Loader);
            total.push_back(figures.Walk + figures.Loader);
            ui.push_back(figures.Ui);
            stall.push_back(figures.Stall);
            complete = complete && figures.Complete;
        }
        Expect(complete, "the menu does not hold every tile with its picture");
        const double totalMs = ::Median(total);
        std::printf("%10d %10.1f %10.1f %10.1f %10.1f %12.1f %10.1f\n", size, ::Median(walk), ::Median(loader), totalMs,
                    ::Median(ui), ::Median(stall), totalMs * 1000.0 / size);
        std::fflush(stdout);
    }
}

void Measure(const char* What, const char* Unit, const std::vector<int>& Sizes,
             const std::function<Figures(int)>& Run, int Runs)
{
    std::printf("\n%s\n%10s %10s %10s %10s %10s %12s %10s\n", What, Unit, "UI ms", "UI cpu ms", "parse ms",
                "build ms", "show+paint", "per 1000");
    for (int size : Sizes) {
        std::vector<Figures> runs;
        for (int run = 0; run < Runs; ++run)
            runs.push_back(Run(size));
        const Figures median = Median(runs);
        std::printf("%10d %10.1f %10.1f %10.1f %10.1f %12.1f %10.1f\n", size, median.Total, median.Cpu,
                    median.Fetching, median.Building(), median.Showing, median.Building() * 1000.0 / size);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    UseHeadlessDefaults();
    // Qt's own event loop, which says when it is about to wait and when it
    // wakes around its wait alone (GLib's reports around its whole turn).
    qputenv("QT_NO_GLIB", "1");
    InitHTTPGlobal();
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // A second argument picks one measurement: info, menu, schedule, load or update;
    // the ones after it replace its sizes (for a profiler's run at two sizes).
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i)
        sizes.push_back(std::max(1, std::atoi(argv[i])));
    const auto sizesOr = [&](std::vector<int> Default) { return sizes.empty() ? Default : sizes; };
    const auto wanted = [&](const char* Name) { return only.isEmpty() || only == QLatin1String(Name); };

    LocalServer server;
    std::printf("UI-thread time, medians of %d runs; build = UI - parse, per 1000 = build per 1000 units\n",
                runs);
    if (wanted("info"))
        Measure("Information page (LoadStationConfig, one INFO entry)", "paragraphs", sizesOr({100, 1000, 10000}),
            [&](int n) { return InfoPageRun(server, n); }, runs);
    if (wanted("menu"))
        Measure("Menu (LoadStationConfig, INFO entries of one paragraph, then the menu shown)", "entries",
            sizesOr({100, 1000, 10000}), [&](int n) { return MenuRun(server, n); }, runs);
    if (wanted("schedule"))
        Measure("Schedule (LoadStationConfig, all shows on one day)", "shows", sizesOr({100, 1000, 10000}),
            [&](int n) { return ScheduleRun(server, n); }, runs);
    if (wanted("load"))
        MeasureLoading(sizesOr({1000, 10000, 40000}), runs);
    if (wanted("update"))
        Measure("Update notice (CheckForUpdate)", "lines", sizesOr({1000, 10000, 100000}),
            [&](int n) { return UpdateRun(server, n); }, runs);
    return 0;
}
