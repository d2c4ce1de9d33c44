// Hours of play: the window plays the demo station while the now-playing line
// and its picture change every 5 s, and the process's resident memory (RSS)
// and proportional share (PSS) are sampled every 30 s. Prints every sample and
// the slope of each over the last 45 minutes (the last three quarters of a
// shorter run), which must stay under 1 MiB an hour.
//
//   bench_long_play [--length SECONDS] [--every SECONDS]
//
// The length defaults to an hour, the sampling period to 30 s. The demo station
// runs as a child process on a free port and the window, in this process,
// starts from it as at a real start (configuration, schedule, pictures,
// stream). Its own now-playing document changes once a minute, so once the
// window plays, the bench points the poll at a document of its own that names
// the next of the demo's show pictures every 5 s, and polls it every 5 s.
#include "bench/support/bench_support.h"
#include "tests/support/demo_station_process.h"
#include "tests/support/event_loop_wait.h"
#include "tests/support/local_server.h"
#include "ui/main/Unit1.h"

#include <httplib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int ChangeEverySeconds = 5;

// The demo station's show pictures, which its own now-playing document names too.
constexpr std::array ShowPictures{
    "images/shows/morning-tide.png", "images/shows/harbour-lights.png", "images/shows/fjord-folk.png",
    "images/shows/tolvane-news.png", "images/shows/lighthouse-hour.png", "images/shows/night-shipping.png",
};

// Bytes handed out by malloc and not freed, over every arena and mapping.
double HeapInUseMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

struct Sample {
    double Seconds;
    double RssMiB;
    double PssMiB;
    // What the program holds allocated on the heap (glibc's count, every
    // arena): when RSS creeps while this stays flat, the allocator keeps
    // freed memory (fragmentation, per-thread arenas), nothing leaks.
    double HeapMiB;
};

// The least-squares slope of Value over time, in MiB an hour.
double SlopePerHour(const std::vector<Sample>& Samples, double Sample::*Value)
{
    const double n = double(Samples.size());
    if (Samples.size() < 2)
        return 0;
    double meanT = 0, meanV = 0;
    for (const Sample& s : Samples) {
        meanT += s.Seconds / n;
        meanV += s.*Value / n;
    }
    double covariance = 0, variance = 0;
    for (const Sample& s : Samples) {
        covariance += (s.Seconds - meanT) * (s.*Value - meanV);
        variance += (s.Seconds - meanT) * (s.Seconds - meanT);
    }
    return variance > 0 ? covariance / variance * 3600.0 : 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: bench_long_play [--length SECONDS] [--every SECONDS]\n");
    return 2;
}

}   // namespace

int main(int argc, char** argv)
{
    int lengthSeconds = 3600;
    int everySeconds = 30;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--length") == 0 && hasValue)
            lengthSeconds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--every") == 0 && hasValue)
            everySeconds = std::atoi(argv[++i]);
        else
            return Usage();
    }
    if (lengthSeconds < 2 * everySeconds || everySeconds < 1)
        return Usage();

    UseHeadlessDefaults();
    InitHTTPGlobal();
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    DemoStationProcess station;
    if (!station.Listening()) {
        std::fprintf(stderr, "the demo station did not start\n");
        return 1;
    }
    const QString stationURL = QString::fromStdString(station.StationURL());
    qputenv("TOLVANE_STATION_URL", stationURL.toUtf8());

    // The line and picture that change every 5 s, by the wall clock.
    LocalServer live;
    QElapsedTimer sinceStart;
    sinceStart.start();
    live.On("/nowplaying.xml", [&sinceStart, stationURL](const httplib::Request&, httplib::Response& response) {
        const qint64 change = sinceStart.elapsed() / (ChangeEverySeconds * 1000);
        const std::string picture =
            stationURL.toStdString() + ShowPictures[std::size_t(change) % ShowPictures.size()];
        response.set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nowplaying><LIVETEXT>Programme " +
                                 std::to_string(change) + "</LIVETEXT><LIVEURL>" + picture +
                                 "</LIVEURL></nowplaying>",
                             "text/xml; charset=utf-8");
    });

    int exitCode = 0;
    {
        TForm1 form;
        form.show();
        // The start-up timer runs the reload as at a real start.
        if (!RunEventLoopUntil([&] { return !form.Loading.Up() && form.PlayerStatus->Text() == "Playing"; }, 60000)) {
            std::fprintf(stderr, "the demo station did not play: status \"%s\"\n",
                         qPrintable(form.PlayerStatus->Text()));
            exitCode = 1;
        } else {
            form.Station.MetaDataURL = live.URL("/nowplaying.xml");
            form.MetaDataTimer->SetInterval(ChangeEverySeconds * 1000);
            form.MetaDataTimerTimer(nullptr);

            std::printf("playing %s for %d s, now-playing changing every %d s, a sample every %d s\n",
                        qPrintable(stationURL), lengthSeconds, ChangeEverySeconds, everySeconds);
            std::printf("%8s %10s %10s %10s  %s\n", "seconds", "RSS MiB", "PSS MiB", "heap MiB", "line shown / status");
            std::vector<Sample> samples;
            // Counted, not kept: the bench's own memory must not grow with the run.
            int lineChanges = 0;
            int polls = 0;
            QString lastLine = form.MetaData->Text();
            QElapsedTimer playing;
            playing.start();
            const auto sample = [&] {
                polls += live.CountRequests("/nowplaying.xml");
                live.ClearLog();
                const Sample s{playing.elapsed() / 1000.0,
                               ProcKilobytes("/proc/self/status", "VmRSS:") / 1024.0,
                               ProcKilobytes("/proc/self/smaps_rollup", "Pss:") / 1024.0,
                               HeapInUseMiB()};
                samples.push_back(s);
                std::printf("%8.0f %10.1f %10.1f %10.2f  %s / %s\n", s.Seconds, s.RssMiB, s.PssMiB, s.HeapMiB,
                            qPrintable(form.MetaData->Text()), qPrintable(form.PlayerStatus->Text()));
                std::fflush(stdout);
            };
            QTimer lineWatch;
            QObject::connect(&lineWatch, &QTimer::timeout, [&] {
                if (form.MetaData->Text() != lastLine) {
                    lastLine = form.MetaData->Text();
                    ++lineChanges;
                }
            });
            lineWatch.start(1000);
            QTimer sampler;
            QObject::connect(&sampler, &QTimer::timeout, sample);
            sample();
            sampler.start(everySeconds * 1000);
            QEventLoop loop;
            QTimer::singleShot(lengthSeconds * 1000, &loop, &QEventLoop::quit);
            loop.exec();
            sampler.stop();
            sample();

            // The slope over the last 45 minutes, or the last three quarters of a shorter run.
            const double window = std::min(45.0 * 60.0, lengthSeconds * 0.75);
            const double from = samples.back().Seconds - window;
            std::vector<Sample> tail;
            std::copy_if(samples.begin(), samples.end(), std::back_inserter(tail),
                         [from](const Sample& s) { return s.Seconds >= from; });
            std::printf("line changes seen: %d; polls answered: %d\n", lineChanges, polls);
            std::printf("slope over the last %.0f s (%zu samples): RSS %+.2f MiB/h, PSS %+.2f MiB/h, heap in use "
                        "%+.2f MiB/h (target: under 1 MiB/h)\n",
                        window, tail.size(), SlopePerHour(tail, &Sample::RssMiB), SlopePerHour(tail, &Sample::PssMiB),
                        SlopePerHour(tail, &Sample::HeapMiB));
            std::printf("RSS first %.1f MiB, last %.1f MiB, peak (VmHWM) %.1f MiB\n", samples.front().RssMiB,
                        samples.back().RssMiB, ProcKilobytes("/proc/self/status", "VmHWM:") / 1024.0);
        }
    }
    station.Stop(std::chrono::seconds(5));
    return exitCode;
}
