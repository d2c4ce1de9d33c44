#include "ui/main/application_start.h"

#include "platform/http/net_http_client.h"
#include "ui/main/Unit1.h"
#include "ui/main/desktop_identity.h"

#include <QApplication>
#include <QDBusConnection>

#include <clocale>

int RunPlayer(int argc, char** argv)
{
    // libcurl's global state must be set up before any thread exists.
    InitHTTPGlobal();
    // Before the media player starts its audio client, which reads them.
    SetAudioClientIdentity();

    // The web engine, loaded from its module on the first in-app page, shares
    // OpenGL contexts with the window; that must be asked for before the
    // application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    // libmpv parses numbers with the C locale; Qt has just set the user's.
    std::setlocale(LC_NUMERIC, "C");
    SetApplicationIdentity();

    TForm1 form;
    Form1 = &form;
    FitToScreen(form, QSize(int(form.ClientWidth()), int(form.ClientHeight())));
    form.show();
    // The media controls belong to the window: offered while it lives.
    form.MediaControls.Register(QDBusConnection::sessionBus());
    return application.exec();
}
