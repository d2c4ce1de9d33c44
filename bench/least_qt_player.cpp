// The least a Qt Widgets program that plays a stream through the player's
// media back end can cost: a window of the player's size with one line of
// text, and TMediaPlayer (GStreamer, fed by the player's HTTP client). No
// station documents, no pictures, no desktop services. The display bench
// runs it beside the player and mpv, so that what the player's own features
// cost is told apart from what the toolkit and the back end cost whoever
// uses them.
//
//   bench_least_qt_player STREAM-URL
//
// Like the player, it shows its window first and opens the stream a second
// later, on a thread of its own. It prints "AO: <output>" once the stream
// plays, the line the bench waits for from mpv too.
#include "platform/media/media_player.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s STREAM-URL\n", argv[0]);
        return 64;
    }
    // The player's own bound on malloc's arenas, so that the heaps compare.
    mallopt(M_ARENA_MAX, 2);
    QApplication application(argc, argv);

    QLabel window(QStringLiteral("Tolvane Radio"));
    window.setWindowTitle(QStringLiteral("least Qt player"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(360, 591);   // the player's window
    window.show();

    TMediaPlayer player;
    const QString stream = QString::fromLocal8Bit(argv[1]);
    std::thread start;
    QTimer::singleShot(1000, &window, [&] {
        start = std::thread([&] {
            player.SetFileName(stream);
            player.Play();
            const bool playing = player.State() == TMediaState::Playing;
            std::printf(playing ? "AO: %s\n" : "no audio: %s\n",
                        qEnvironmentVariable("TOLVANE_AUDIO_OUTPUT", QStringLiteral("pulse")).toUtf8().constData());
            std::fflush(stdout);
        });
    });
    const int status = application.exec();
    if (start.joinable())
        start.join();
    return status;
}
