/*
 * Turns the show, hide and state changes of one window into background and foreground events for a
 * single handler. The service filters the window's events from construction to destruction. Each
 * relevant event makes it compare the window's present state with the remembered one, and only a
 * difference is reported.
 */
#include "ui/toolkit/application_events.h"

#include "ui/toolkit/error_report.h"

#include <QEvent>

TApplicationEventService::TApplicationEventService(QWidget* Window) : FWindow(Window)
{
    FWindow->installEventFilter(this);
}

TApplicationEventService::~TApplicationEventService()
{
    // Null once the window has been destroyed before the service.
    if (FWindow)
        FWindow->removeEventFilter(this);
}

void TApplicationEventService::SetApplicationEventHandler(TApplicationEventHandler Handler)
{
    FHandler = std::move(Handler);
}

bool TApplicationEventService::eventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type type = Event->type();
    if (Watched != FWindow ||
        (type != QEvent::WindowStateChange && type != QEvent::Hide && type != QEvent::Show))
        return false;

    // A hide that the window system makes on its own (another workspace) keeps
    // the window visible to Qt: only minimising or hiding it counts.
    const bool background = FWindow->isMinimized() || !FWindow->isVisible();
    if (background == FInBackground)
        return false;
    // Remembered even without a handler, so one set later hears only of the next change.
    FInBackground = background;
    if (FHandler) {
        const TApplicationEvent event =
            background ? TApplicationEvent::EnteredBackground : TApplicationEvent::WillBecomeForeground;
        RunGuarded([this, event] { FHandler(event, FWindow.data()); });
    }
    return false;
}

std::unique_ptr<TApplicationEventService> PlatformApplicationEventService(QWidget* Window)
{
    return std::make_unique<TApplicationEventService>(Window);
}
