#include "ui/toolkit/window_raise.h"

#include <QWidget>

void RaiseWindow(QWidget& Window, const QString& ActivationToken)
{
    // Qt's Wayland window reads the token from here when it asks to be
    // activated, and clears it once used.
    if (!ActivationToken.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", ActivationToken.toUtf8());
    if (Window.isMinimized())
        Window.setWindowState((Window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    Window.show();
    Window.raise();
    Window.activateWindow();
}
