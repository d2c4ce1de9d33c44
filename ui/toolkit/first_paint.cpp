#include "ui/toolkit/first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Watches every paint of the application until one belongs to the window;
// children paint on their own, and a window covered by its children may get
// no paint event of its own.
class TFirstPaintWatch : public QObject {
public:
    TFirstPaintWatch(QWidget* Window, std::function<void()> Then, bool AlsoWhileUnseen)
        : QObject(Window), FWindow(Window), FThen(std::move(Then)), FAlsoWhileUnseen(AlsoWhileUnseen)
    {
        qApp->installEventFilter(this);
        // The first turn of the event loop: a window that starts minimised or
        // hidden is known to by then.
        if (FAlsoWhileUnseen)
            QTimer::singleShot(0, this, [this] {
                if (Unseen())
                    Run();
            });
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint && Watched->isWidgetType() &&
            static_cast<QWidget*>(Watched)->window() == FWindow)
            Run();
        // Minimised or hidden later, by the desktop, before it ever painted.
        else if (FAlsoWhileUnseen && Watched == FWindow &&
                 (Event->type() == QEvent::WindowStateChange || Event->type() == QEvent::Hide))
            QTimer::singleShot(0, this, [this] {
                if (Unseen())
                    Run();
            });
        return false;
    }

private:
    bool Unseen() const
    {
        if (FWindow->isMinimized() || !FWindow->isVisible())
            return true;
        const QWindow* handle = FWindow->windowHandle();
        return handle && (handle->visibility() == QWindow::Hidden || handle->visibility() == QWindow::Minimized);
    }

    void Run()
    {
        if (FDone)
            return;
        FDone = true;
        qApp->removeEventFilter(this);
        // After the paint under way and the rest of its frame.
        QTimer::singleShot(0, FWindow, std::move(FThen));
        deleteLater();
    }

    QWidget* FWindow;
    std::function<void()> FThen;
    bool FAlsoWhileUnseen;
    bool FDone = false;
};

}   // namespace

void RunAfterFirstPaint(QWidget* Window, std::function<void()> Then)
{
    new TFirstPaintWatch(Window, std::move(Then), false);
}

void RunAfterFirstPaintOrWhileUnseen(QWidget* Window, std::function<void()> Then)
{
    new TFirstPaintWatch(Window, std::move(Then), true);
}
