#include "ui/main/application_start.h"

#include "core/app_error.h"
#include "platform/http/net_http_client.h"
#include "ui/main/Unit1.h"
#include "ui/main/desktop_identity.h"
#include "ui/toolkit/first_paint.h"

#include <QApplication>
#include <QDBusConnection>
#include <QMessageBox>

#include <clocale>
#include <cstdio>
#include <memory>

namespace {

// A failure before the window exists: the listener must learn why the player
// did not open. The message goes to standard error always, and to a message
// window where there is a screen to show one on.
void ReportStartFailure(const QString& Message)
{
    const QByteArray text = QStringLiteral("Tolvane Radio Player could not start: %1\n").arg(Message).toLocal8Bit();
    std::fputs(text.constData(), stderr);
    std::fflush(stderr);
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        QMessageBox::critical(nullptr, QStringLiteral("Tolvane Radio Player"), Message);
}

}   // namespace

int RunPlayer(int argc, char** argv)
{
    try {
        // libcurl's global state must be set up before any thread exists.
        InitHTTPGlobal();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Tolvane Radio Player could not start: %s\n", error.what());
        return 1;
    }
    // Before the media player starts its audio client, which reads them.
    SetAudioClientIdentity();

    // No OpenGL at start: the web engine's module sets up the shared contexts
    // it needs when a web page is first shown (web_engine_loader.cpp).
    QApplication application(argc, argv);
    // libmpv parses numbers with the C locale; Qt has just set the user's.
    std::setlocale(LC_NUMERIC, "C");
    SetApplicationIdentity();

    // The window creates the media back end and the HTTP layer; either may refuse.
    std::unique_ptr<TForm1> form;
    try {
        form = std::make_unique<TForm1>();
    } catch (const std::exception& error) {
        ReportStartFailure(MessageOf(error));
        return 1;
    }
    Form1 = form.get();
    FitToScreen(*form, QSize(int(form->ClientWidth()), int(form->ClientHeight())));
    form->show();
    // The media controls belong to the window: offered while it lives. The
    // session bus is another process to wait for, so they are offered once
    // the window is on screen.
    TForm1* window = form.get();
    RunAfterFirstPaint(window, [window] { window->MediaControls.Register(QDBusConnection::sessionBus()); });
    return application.exec();
}
