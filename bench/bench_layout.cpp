// How long the UI thread works to build what a station sends, at growing
// sizes: an information page of many paragraphs, a menu of many entries, a
// schedule of many shows and an update notice of many lines. Each is served on
// 127.0.0.1 and built by the window's own code; the figures must grow in
// proportion to the size. See bench/README.md.
#include "tests/support/local_server.h"
#include "ui/main/Unit1.h"
#include "ui/update/Unit2.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <functional>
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
                 "</name><description>Music and talk &lt;BR&gt;with the presenter, the news on the hour and the "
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

double MsSince(const QElapsedTimer& Clock)
{
    return double(Clock.nsecsElapsed()) / 1e6;
}

// The fetch and parse alone, as the window does them: the part of its time
// that is not building.
double FetchAndParseMs(const QString& URL)
{
    TNetHTTPClient client;
    TNetHTTPRequest request{client};
    QElapsedTimer clock;
    clock.start();
    TXMLDocument document;
    document.SetXML(request.Get(URL).ContentAsString);
    document.SetActive(true);
    return MsSince(clock);
}

struct Figures {
    double Total = 0;      // the window's step: fetch, parse and build
    double Fetching = 0;   // fetch and parse alone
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
    return {medianOf(&Figures::Total), medianOf(&Figures::Fetching), medianOf(&Figures::Showing)};
}

std::unique_ptr<TForm1> NewWindow(LocalServer& Server)
{
    auto form = std::make_unique<TForm1>();
    form->StartupTimer->SetEnabled(false);
    form->StationBaseURL = Server.BaseURL();
    form->show();
    QApplication::processEvents();
    return form;
}

// The end of loading as the image loader's last step leaves the window.
void ShowMenu(TForm1& Form)
{
    Form.NoDataMsg->SetVisible(false);
    Form.MenuPage->SetVisible(true);
    Form.FormResize(nullptr);
}

Figures InfoPageRun(LocalServer& Server, int Paragraphs)
{
    Server.ServeText("/livedata/radioplayer.xml", InfoPage(Paragraphs));
    auto form = NewWindow(Server);
    Figures figures;
    figures.Fetching = FetchAndParseMs(Server.URL("/livedata/radioplayer.xml"));
    QElapsedTimer clock;
    clock.start();
    form->LoadStationConfig();
    figures.Total = MsSince(clock);
    ShowMenu(*form);
    clock.restart();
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
    figures.Fetching = FetchAndParseMs(Server.URL("/livedata/radioplayer.xml"));
    QElapsedTimer clock;
    clock.start();
    form->LoadStationConfig();
    figures.Total = MsSince(clock);
    clock.restart();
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
    figures.Fetching = FetchAndParseMs(Server.URL("/livedata/radioplayer.xml")) +
                       FetchAndParseMs(Server.URL("/livedata/schedule.xml"));
    form->ScheduleToday = [] { return QDate(2024, 1, 7); };  // a Sunday: the first tab
    QElapsedTimer clock;
    clock.start();
    form->LoadStationConfig();
    figures.Total = MsSince(clock);
    ShowMenu(*form);
    clock.restart();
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
    figures.Fetching = FetchAndParseMs(Server.URL("/livedata/radioplayerupdate.xml"));
    QElapsedTimer clock;
    clock.start();
    form->CheckForUpdate();
    figures.Total = MsSince(clock);
    clock.restart();
    if (auto* notice = form->findChild<TUpdateForm*>())
        notice->grab();
    figures.Showing = MsSince(clock);
    return figures;
}

void Measure(const char* What, const char* Unit, const std::vector<int>& Sizes,
             const std::function<Figures(int)>& Run, int Runs)
{
    std::printf("\n%s\n%10s %10s %14s %12s %12s %10s\n", What, Unit, "step ms", "fetch+parse ms", "build ms",
                "show+paint", "per 1000");
    for (int size : Sizes) {
        std::vector<Figures> runs;
        for (int run = 0; run < Runs; ++run)
            runs.push_back(Run(size));
        const Figures median = Median(runs);
        std::printf("%10d %10.1f %14.1f %12.1f %12.1f %10.1f\n", size, median.Total, median.Fetching,
                    median.Building(), median.Showing, median.Building() * 1000.0 / size);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TOLVANE_AUDIO_OUTPUT"))
        qputenv("TOLVANE_AUDIO_OUTPUT", "null");
    InitHTTPGlobal();
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // A second argument picks one measurement: info, menu, schedule or update.
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const auto wanted = [&](const char* Name) { return only.isEmpty() || only == QLatin1String(Name); };

    LocalServer server;
    std::printf("UI-thread time, medians of %d runs; build = step - fetch+parse, per 1000 = build per 1000 units\n",
                runs);
    if (wanted("info"))
        Measure("Information page (LoadStationConfig, one INFO entry)", "paragraphs", {100, 1000, 10000},
            [&](int n) { return InfoPageRun(server, n); }, runs);
    if (wanted("menu"))
        Measure("Menu (LoadStationConfig, INFO entries of one paragraph, then the menu shown)", "entries",
            {100, 1000, 10000}, [&](int n) { return MenuRun(server, n); }, runs);
    if (wanted("schedule"))
        Measure("Schedule (LoadStationConfig, all shows on one day)", "shows", {100, 1000, 10000},
            [&](int n) { return ScheduleRun(server, n); }, runs);
    if (wanted("update"))
        Measure("Update notice (CheckForUpdate)", "lines", {1000, 10000, 100000},
            [&](int n) { return UpdateRun(server, n); }, runs);
    return 0;
}
