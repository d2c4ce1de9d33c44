// Big pictures on small tiles: a station whose eighteen tile icons are 5000 x
// 5000 pixels each (inside the decoder's limits, about 100 KB of PNG apiece).
// Prints how far the peak resident memory rises from the window built to the
// menu shown and painted, beside the same station with 64 x 64 icons, and the
// size each tile's picture was kept at. The rise must stay under 50 MB.
//
//   bench_big_pictures [runs]
//
// Each run is a child process of its own (a fresh heap and peak), started by
// the parent once per kind of icon and run.
#include "bench/support/bench_support.h"
#include "tests/support/event_loop_wait.h"
#include "tests/support/local_server.h"
#include "ui/main/Unit1.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int Icons = 18;
constexpr int BigSide = 5000;
constexpr int SmallSide = 64;

// A flat colour compresses about a thousandfold: 5000 x 5000 is ~100 KB of PNG.
QByteArray FlatPicture(int Side, int Index)
{
    QImage picture(Side, Side, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv(Index * 359 / Icons, 200, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

int RunChild(int Side)
{
    LocalServer server;
    qint64 pictureBytes = 0;
    QByteArray entries;
    for (int i = 0; i < Icons; ++i) {
        const QByteArray picture = FlatPicture(Side, i);
        pictureBytes += picture.size();
        const std::string name = "icon" + std::to_string(i) + ".png";
        server.ServeText("/images/icons/" + name, picture, "image/png");
        entries += "<INFO><visible>true</visible><title>Page " + QByteArray::number(i) + "</title><icon>" +
                   QByteArray::fromStdString(name) + "</icon><Text>Text</Text></INFO>";
    }
    server.ServeEndlessAudio("/stream.mp3", TestAudioLoop(), 12000);
    server.ServeText("/livedata/radioplayer.xml", "<radioplayer><config><stream>" +
                                                      server.URL("/stream.mp3").toUtf8() +
                                                      "</stream><icons>images/icons/</icons></config>" + entries +
                                                      "</radioplayer>");
    qputenv("TOLVANE_STATION_URL", server.BaseURL().toUtf8());

    TForm1 form;
    form.show();
    RunEventLoopUntil([] { return false; }, 300);   // the first paint
    const long before = ProcKilobytes("/proc/self/status", "VmRSS:");
    ResetPeakResident();
    // The start-up timer runs the reload as at a real start.
    if (!RunEventLoopUntil([&] { return !form.Loading.Up() && form.Work.ImageLoaderThreads.Running() == 0; }, 120000)) {
        std::printf("failed: loading did not end\n");
        return 1;
    }
    form.grab();   // the menu painted with its pictures
    RunEventLoopUntil([] { return false; }, 300);
    const long peak = ProcKilobytes("/proc/self/status", "VmHWM:");
    const long after = ProcKilobytes("/proc/self/status", "VmRSS:");

    const TControl* firstTile = form.MenuPage->Controls().value(0);
    const auto* picture = firstTile ? qobject_cast<const TRectangle*>(firstTile->Controls().value(0)) : nullptr;
    std::printf("side=%d icons=%d png-kb=%.0f rss-before-kb=%ld peak-kb=%ld rss-after-kb=%ld tile=%.0fx%.0f "
                "kept=%dx%d\n",
                Side, Icons, pictureBytes / 1024.0 / Icons, before, peak, after, picture ? picture->Width() : 0.0,
                picture ? picture->Height() : 0.0, picture ? picture->FillBitmap()->Width() : 0,
                picture ? picture->FillBitmap()->Height() : 0);
    std::fflush(stdout);
    return 0;
}

}   // namespace

int main(int argc, char** argv)
{
    UseHeadlessDefaults();
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        InitHTTPGlobal();
        QApplication application(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        return RunChild(std::atoi(argv[2]));
    }

    QCoreApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 3;
    const auto field = [](const QString& Line, const char* Name) {
        return QRegularExpression(QLatin1String(Name) + QStringLiteral("=([0-9.x]+)")).match(Line).captured(1);
    };
    bool withinBound = true;
    for (const int side : {SmallSide, BigSide}) {
        std::vector<double> riseMB;
        QString last;
        for (int run = 0; run < runs; ++run) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QString::number(side)});
            child.waitForFinished(180000);
            const QString line = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
            if (child.exitCode() != 0 || !line.startsWith(QLatin1String("side="))) {
                std::printf("run failed: %s\n", qPrintable(line));
                return 1;
            }
            riseMB.push_back((field(line, "peak-kb").toDouble() - field(line, "rss-before-kb").toDouble()) / 1024.0);
            last = line;
        }
        const double rise = Median(riseMB);
        std::printf("%d icons of %d x %d (%s KB of PNG each): peak rise from the window built to the menu shown, "
                    "median of %d: %.1f MB (min %.1f, max %.1f); tile picture %s, kept at %s pixels\n",
                    Icons, side, side, qPrintable(field(last, "png-kb")), runs, rise,
                    *std::min_element(riseMB.begin(), riseMB.end()), *std::max_element(riseMB.begin(), riseMB.end()),
                    qPrintable(field(last, "tile")), qPrintable(field(last, "kept")));
        if (side == BigSide && rise >= 50)
            withinBound = false;
    }
    std::printf("%s\n", withinBound ? "within the bound (a rise under 50 MB)" : "OVER the bound of 50 MB");
    return withinBound ? 0 : 1;
}
