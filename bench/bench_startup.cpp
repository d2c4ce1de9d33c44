// Start-up against the demo station: the time from starting the player's
// process to the window's first paint and to the end of LoadStationConfig, the
// peak memory at those points, and the time from PlayButtonClick to "Playing"
// on the demo stream.
//
//   bench_startup [runs]
//
// The parent starts the demo station on a free port, then starts itself once
// per run as a child that builds the main window (offscreen, null audio),
// shows it, waits for its first paint, loads the configuration and reports. The parent's clock runs from just
// before it starts the child, so loading the program and its libraries counts.
#include "bench/support/bench_support.h"
#include "tests/support/demo_station_process.h"
#include "tests/support/event_loop_wait.h"
#include "ui/main/Unit1.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QEvent>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Sees the first paint of any widget of the window.
class TFirstPaintWatch : public QObject {
public:
    explicit TFirstPaintWatch(QWidget* Window) : FWindow(Window) {}
    bool Painted = false;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (!Painted && Event->type() == QEvent::Paint && Watched->isWidgetType() &&
            static_cast<QWidget*>(Watched)->window() == FWindow)
            Painted = true;
        return false;
    }

private:
    QWidget* FWindow;
};

int RunChild(int argc, char** argv, const QString& StationURL)
{
    qputenv("TOLVANE_STATION_URL", StationURL.toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TOLVANE_AUDIO_OUTPUT", "null");
    std::printf("main-entered\n");
    std::fflush(stdout);
    InitHTTPGlobal();
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    std::printf("application-built\n");
    std::fflush(stdout);
    TForm1 form;
    form.StartupTimer->SetEnabled(false);
    std::printf("form-built peak-kb=%ld\n", ProcKilobytes("/proc/self/status", "VmHWM:"));
    std::fflush(stdout);
    TFirstPaintWatch watch(&form);
    application.installEventFilter(&watch);
    form.show();
    RunEventLoopUntil([&] { return watch.Painted; }, 20000);
    application.removeEventFilter(&watch);
    std::printf("first-paint peak-kb=%ld\n", ProcKilobytes("/proc/self/status", "VmHWM:"));
    std::fflush(stdout);
    form.LoadStationConfig();
    // The configuration arrives off the UI thread and is applied when it does.
    RunEventLoopUntil([&] { return form.Work.DocumentFetches.Running() == 0; }, 60000);
    // The parent reads the time at this line.
    std::printf("config-loaded stream=%d peak-kb=%ld\n", form.Station.StreamURL.isEmpty() ? 0 : 1,
                ProcKilobytes("/proc/self/status", "VmHWM:"));
    std::fflush(stdout);

    QElapsedTimer clock;
    clock.start();
    form.PlayButtonClick(nullptr);
    const bool playing =
        RunEventLoopUntil([&] { return form.PlayerStatus->Text() == QLatin1String("Playing"); }, 20000);
    std::printf("play-ms=%lld playing=%d peak-kb=%ld\n", playing ? clock.elapsed() : -1LL, playing ? 1 : 0,
                ProcKilobytes("/proc/self/status", "VmHWM:"));
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && QLatin1String(argv[1]) == QLatin1String("--child"))
        return RunChild(argc, argv, QString::fromLocal8Bit(argv[2]));

    const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 5;
    QCoreApplication application(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    DemoStationProcess station;
    if (!station.Listening()) {
        std::fprintf(stderr, "the demo station did not start\n");
        return 1;
    }
    const QString url = QString::fromStdString(station.StationURL());

    std::vector<double> mainMs, applicationMs, builtMs, paintMs, paintPeakMB, loadMs, playMs, peakMB;
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        child.start(self, {QStringLiteral("--child"), url});
        while (child.waitForReadyRead(30000)) {
            while (child.canReadLine()) {
                const QString line = QString::fromUtf8(child.readLine());
                const auto field = [&](const char* name) {
                    return QRegularExpression(QLatin1String(name) + QStringLiteral("=(-?\\d+)"))
                        .match(line).captured(1).toDouble();
                };
                if (line.startsWith(QLatin1String("main-entered"))) {
                    mainMs.push_back(double(clock.elapsed()));
                } else if (line.startsWith(QLatin1String("application-built"))) {
                    applicationMs.push_back(double(clock.elapsed()));
                } else if (line.startsWith(QLatin1String("form-built"))) {
                    builtMs.push_back(double(clock.elapsed()));
                } else if (line.startsWith(QLatin1String("first-paint"))) {
                    paintMs.push_back(double(clock.elapsed()));
                    paintPeakMB.push_back(field("peak-kb") / 1024.0);
                } else if (line.startsWith(QLatin1String("config-loaded"))) {
                    loadMs.push_back(double(clock.elapsed()));
                    peakMB.push_back(field("peak-kb") / 1024.0);
                } else if (line.startsWith(QLatin1String("play-ms"))) {
                    playMs.push_back(field("play-ms"));
                }
            }
            if (child.state() == QProcess::NotRunning)
                break;
        }
        child.waitForFinished(30000);
    }
    station.Stop(std::chrono::seconds(5));

    std::printf("runs: %d against %s\n", runs, qPrintable(url));
    const auto report = [](const char* What, const std::vector<double>& Values) {
        std::printf("process start to %s: median %.0f ms (min %.0f, max %.0f)\n", What, Median(Values),
                    Values.empty() ? 0 : *std::min_element(Values.begin(), Values.end()),
                    Values.empty() ? 0 : *std::max_element(Values.begin(), Values.end()));
    };
    report("main() (program and libraries loaded)", mainMs);
    report("application object built", applicationMs);
    report("main window built", builtMs);
    report("first paint", paintMs);
    std::printf("peak resident memory at first paint: median %.1f MB\n", Median(paintPeakMB));
    report("end of LoadStationConfig", loadMs);
    std::printf("peak resident memory at that point: median %.1f MB\n", Median(peakMB));
    std::printf("PlayButtonClick to \"Playing\": median %.0f ms\n", Median(playMs));
    return 0;
}
