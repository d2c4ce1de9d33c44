#pragma once

// The application-event service: the life-cycle events a phone platform
// reports, as the desktop can tell them. The player's window minimised or
// hidden is the application entering the background; the window restored is
// the application about to return to the foreground.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

// The life-cycle events, in the order the phone platforms number them. The
// desktop reports EnteredBackground and WillBecomeForeground only.
enum class TApplicationEvent {
    FinishedLaunching,
    BecameActive,
    WillBecomeInactive,
    EnteredBackground,
    WillBecomeForeground,
    WillTerminate,
    LowMemory,
    TimeChange,
    OpenURL
};

// Answers whether the event was handled. Context is the window the event concerns.
using TApplicationEventHandler = std::function<bool(TApplicationEvent AAppEvent, QObject* AContext)>;

// Watches one window on the UI thread. The handler runs through the error guard.
class TApplicationEventService : public QObject {
    Q_OBJECT
public:
    explicit TApplicationEventService(QWidget* Window);
    ~TApplicationEventService() override;

    void SetApplicationEventHandler(TApplicationEventHandler Handler);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QPointer<QWidget> FWindow;
    TApplicationEventHandler FHandler;
    bool FInBackground = false;
};

// The service of this platform for the main window (every desktop offers it).
std::unique_ptr<TApplicationEventService> PlatformApplicationEventService(QWidget* Window);
