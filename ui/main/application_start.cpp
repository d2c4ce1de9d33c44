#include "ui/main/application_start.h"

#include "platform/http/net_http_client.h"
#include "ui/main/Unit1.h"

#include <QApplication>
#include <QIcon>

#include <clocale>

int RunPlayer(int argc, char** argv)
{
    // libcurl's global state must be set up before any thread exists.
    InitHTTPGlobal();

    // The web engine, loaded from its module on the first in-app page, shares
    // OpenGL contexts with the window; that must be asked for before the
    // application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    // libmpv parses numbers with the C locale; Qt has just set the user's.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Tolvane Radio Player"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tolvane Radio Player"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/logo-square.png")));

    TForm1 form;
    Form1 = &form;
    form.show();
    return application.exec();
}
