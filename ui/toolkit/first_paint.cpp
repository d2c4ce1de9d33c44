#include "ui/toolkit/first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Watches every paint of the application until one belongs to the window;
// children paint on their own, and a window covered by its children may get
// no paint event of its own.
class TFirstPaintWatch : public QObject {
public:
    TFirstPaintWatch(QWidget* Window, std::function<void()> Then)
        : QObject(Window), FWindow(Window), FThen(std::move(Then))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint && Watched->isWidgetType() &&
            static_cast<QWidget*>(Watched)->window() == FWindow) {
            qApp->removeEventFilter(this);
            // After the paint under way and the rest of its frame.
            QTimer::singleShot(0, FWindow, std::move(FThen));
            deleteLater();
        }
        return false;
    }

private:
    QWidget* FWindow;
    std::function<void()> FThen;
};

}   // namespace

void RunAfterFirstPaint(QWidget* Window, std::function<void()> Then)
{
    new TFirstPaintWatch(Window, std::move(Then));
}
