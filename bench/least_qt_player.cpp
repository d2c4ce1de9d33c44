// The least a Qt Widgets program that plays a stream through libmpv can cost:
// a window of the player's size with one line of text, and the media back end
// loaded and configured as the player does it (mpv_library, ApplySafeSettings).
// No station documents, no pictures, no HTTP client, no desktop services. The
// display bench runs it beside the player and mpv, so that what the player's
// own features cost is told apart from what the toolkit and the back end cost
// whoever uses them.
//
//   bench_least_qt_player STREAM-URL
//
// Like the player, it shows its window first and opens the stream a second
// later. It prints "AO: <output>" once libmpv has opened the audio output,
// the line the bench waits for from mpv too.
#include "platform/media/mpv_handle.h"
#include "platform/media/mpv_library.h"
#include "platform/media/mpv_settings.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <malloc.h>

#include <clocale>
#include <cstdio>
#include <memory>

namespace {

const uint64_t AudioOutputProperty = 1;

// Reads what libmpv reported; it is asked on the UI thread, never waiting.
void DrainEvents(mpv_handle* Handle)
{
    for (;;) {
        const mpv_event* event = Mpv().wait_event(Handle, 0);
        if (event->event_id == MPV_EVENT_NONE)
            return;
        if (event->event_id == MPV_EVENT_SHUTDOWN) {
            QApplication::quit();
            return;
        }
        if (event->event_id == MPV_EVENT_PROPERTY_CHANGE && event->reply_userdata == AudioOutputProperty) {
            const auto* change = static_cast<const mpv_event_property*>(event->data);
            if (change->format == MPV_FORMAT_STRING && change->data) {
                std::printf("AO: %s\n", *static_cast<const char* const*>(change->data));
                std::fflush(stdout);
            }
        }
    }
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s STREAM-URL\n", argv[0]);
        return 64;
    }
    // The player's own bound on malloc's arenas, so that the heaps compare.
    mallopt(M_ARENA_MAX, 2);
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    QLabel window(QStringLiteral("Tolvane Radio"));
    window.setWindowTitle(QStringLiteral("least Qt player"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(360, 591);   // the player's window
    window.show();

    std::unique_ptr<TMpvHandle> mpv;
    const QByteArray stream = argv[1];
    QTimer events;
    QTimer::singleShot(1000, &window, [&] {
        mpv = std::make_unique<TMpvHandle>();
        ApplySafeSettings(*mpv);
        mpv->Initialize();
        Mpv().observe_property(mpv->Get(), AudioOutputProperty, "current-ao", MPV_FORMAT_STRING);
        const char* command[] = {"loadfile", stream.constData(), nullptr};
        Mpv().command_async(mpv->Get(), 0, command);
        QObject::connect(&events, &QTimer::timeout, &window, [&] { DrainEvents(mpv->Get()); });
        events.start(20);
    });
    const int status = application.exec();
    events.stop();
    mpv.reset();
    return status;
}
