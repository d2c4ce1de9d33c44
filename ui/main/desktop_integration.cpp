#include "ui/main/desktop_integration.h"

#include "core/desktop_identity.h"
#include "core/log_categories.h"
#include "core/screen_fit_rules.h"
#include "platform/wayland/compositor_decorations.h"
#include "ui/toolkit/form.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>

#include <chrono>

namespace {

QMargins FrameMargins(const QWidget& Window)
{
    const QRect frame = Window.frameGeometry();
    const QRect client = Window.geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

bool WindowMayChooseItsPlace()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void Fit(TForm& Window, QSize Design)
{
    const QScreen* screen = Window.screen();
    if (!screen)
        return;
    const QMargins frame = FrameMargins(Window);
    const QRect client = MainWindowClientArea(Design, frame, screen->availableGeometry());
    // Through the window's own size, so the resizing rules lay it out.
    Window.SetClientSize(client.width(), client.height());
    // Where the desktop places windows itself (a Wayland compositor does not
    // let a window choose its position), the compositor decides.
    if (!WindowMayChooseItsPlace())
        return;
    // A window's position is that of its frame.
    Window.move(client.left() - frame.left(), client.top() - frame.top());
}

// Fits the window once more when the desktop has given it a frame: before it
// is shown nobody knows how high the title bar is. Then it goes.
class TFrameWatcher : public QObject {
public:
    TFrameWatcher(TForm& Window, QSize Design) : QObject(&Window), FWindow(Window), FDesign(Design)
    {
        Window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        const QEvent::Type type = Event->type();
        if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) &&
            !FrameMargins(FWindow).isNull()) {
            FWindow.removeEventFilter(this);
            Fit(FWindow, FDesign);
            deleteLater();
        }
        return false;
    }

private:
    TForm& FWindow;
    QSize FDesign;
};

}   // namespace

void SetApplicationIdentity()
{
    QApplication::setApplicationName(DesktopIdentity::WindowClass);
    QApplication::setApplicationDisplayName(QStringLiteral("Tolvane Radio Player"));
    // The window's application id on Wayland, and the desktop file it belongs to.
    QGuiApplication::setDesktopFileName(DesktopIdentity::AppId);
    // The icon compiled in, the same pictures the install puts in the icon
    // theme, each read as the PNG it is: an icon loaded from a file name (ours,
    // or the theme's PNGs and SVG) asks every image plug-in whether it reads
    // the file, loading all ten and Qt's SVG library before the window is
    // shown, and looking it up in the theme searches the theme's folders on
    // disk. On X the window carries every size it is given (the window manager
    // scales the nearest for its title bar, task list and switcher), and the
    // icon keeps them for the whole run: the sizes up to 128 pixels cost a
    // third of one 256-pixel picture. Desktops that match the window to its
    // desktop file take the theme's icon instead.
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128}) {
        QImageReader reader(QStringLiteral(":/app-icon/%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    QApplication::setWindowIcon(icon);
}

void LetTheCompositorDecorate()
{
    if (qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION") ||
        qEnvironmentVariableIsSet("QT_WAYLAND_DECORATION"))
        return;
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.contains(QLatin1String("wayland")))
        return;
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariable("XDG_SESSION_TYPE") != QLatin1String("wayland"))
        return;
    // A socket the session handed over is Qt's connection: asking on it
    // would take it from Qt.
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return;
    // A compositor on the same machine answers within a millisecond; one that
    // does not answer in time keeps Qt's decorations.
    using namespace std::chrono_literals;
    if (!CompositorDrawsWindowDecorations(QString(), 250ms))
        return;
    // Qt's Wayland platform reads it when it first decorates a window, and
    // asks the compositor for decorations instead. Programs the player starts
    // inherit it, in the same session.
    qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
    qCInfo(LogUi) << "The compositor draws the window's decorations";
}

void SetAudioClientIdentity()
{
    // The sound server's clients read these when they connect (the media
    // player names its client itself). Merged: the listener's own settings win.
    if (qEnvironmentVariableIsEmpty("PULSE_PROP"))
        qputenv("PULSE_PROP", ("application.icon_name='" + DesktopIdentity::AppId + "' application.id='" +
                               DesktopIdentity::AppId + "'")
                                  .toUtf8());
}

void FitToScreen(TForm& Window, QSize Design)
{
    Fit(Window, Design);
    new TFrameWatcher(Window, Design);
}
