#include "ui/toolkit/drag_scroller.h"

#include "ui/toolkit/control.h"
#include "ui/toolkit/scrolling.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Further than this from the press, a stroke is no tap: it is a scroll or a swipe.
constexpr qreal TapSlop = 10.0;
// The stroke's speed at the release is taken over its last 100 ms; a finger
// that rested longer than that before letting go flicks nothing.
constexpr quint64 SpeedWindowMs = 100;
// Pixels per millisecond.
constexpr qreal SlowestFlick = 0.1;
constexpr qreal FastestFlick = 6.0;
constexpr qreal FlickStops = 0.02;
// A flick's speed falls to 1/e in this time, and it runs about this long times its speed.
constexpr qreal FlickDecayMs = 325.0;
constexpr int FlickFrameMs = 16;

TDragScroller* Installed = nullptr;

}  // namespace

TDragScroller::TDragScroller(QObject* Parent) : QObject(Parent)
{
    FFlickTimer.setInterval(FlickFrameMs);
    FFlickTimer.setTimerType(Qt::PreciseTimer);
    connect(&FFlickTimer, &QTimer::timeout, this, &TDragScroller::FlickStep);
}

void TDragScroller::Install()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (Installed || !application)
        return;
    Installed = new TDragScroller(application);
    application->installEventFilter(Installed);
    connect(Installed, &QObject::destroyed, [] { Installed = nullptr; });
}

bool TDragScroller::StrokeIsScroll()
{
    return Installed && Installed->FStrokeIsScroll;
}

bool TDragScroller::Flicking()
{
    return Installed && Installed->FFlickTimer.isActive();
}

bool TDragScroller::eventFilter(QObject* Watched, QEvent* Event)
{
    // Only input from the window system (and tests that stand in for it): the
    // copies a control forwards to the control under the pointer are the same stroke.
    if (!Event->spontaneous())
        return false;
    const QEvent::Type type = Event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(Watched);
    const auto* mouse = static_cast<QMouseEvent*>(Event);
    if (!widget)
        return false;
    // The same event again, on its way to the receiver's parent.
    if (type == FLastType && mouse->timestamp() == FLastTimestamp && mouse->globalPosition() == FLastPosition)
        return type == QEvent::MouseMove && FStroke == TStroke::Scroll;
    FLastType = type;
    FLastTimestamp = mouse->timestamp();
    FLastPosition = mouse->globalPosition();

    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (mouse->button() == Qt::LeftButton)
            Pressed(widget, *mouse);
        return false;
    case QEvent::MouseMove:
        // A scroll owns its stroke: a text under it selects nothing meanwhile.
        return Moved(*mouse);
    default:
        if (mouse->button() == Qt::LeftButton)
            Released(*mouse);
        return false;
    }
}

void TDragScroller::Pressed(QWidget* Receiver, const QMouseEvent& Event)
{
    // A press that stops a flick only stops it, as a finger on a moving list does.
    FStrokeIsScroll = Flicking();
    StopFlick();
    FStroke = TStroke::Undecided;
    FStart = FLast = Event.globalPosition();
    FTrail.clear();
    FTrail.emplace_back(Event.timestamp(), FStart.y());
    FScrollers = ScrollersAt(qobject_cast<TControl*>(Receiver->window()), FStart);
}

bool TDragScroller::Moved(const QMouseEvent& Event)
{
    if (!(Event.buttons() & Qt::LeftButton) || FStroke == TStroke::None || FStroke == TStroke::Swipe)
        return false;
    const QPointF position = Event.globalPosition();
    if (FStroke == TStroke::Undecided) {
        const QPointF moved = position - FStart;
        if (std::max(std::abs(moved.x()), std::abs(moved.y())) <= TapSlop)
            return false;
        if (std::abs(moved.x()) >= std::abs(moved.y())) {
            FStroke = TStroke::Swipe;
            return false;
        }
        FStroke = TStroke::Scroll;
        FStrokeIsScroll = true;
    }
    // The content follows the pointer: a stroke upwards shows what lies further down.
    ScrollFirstThatMoves(FScrollers, FLast.y() - position.y());
    FLast = position;
    FTrail.emplace_back(Event.timestamp(), position.y());
    while (FTrail.size() > 2 && Event.timestamp() - FTrail.front().first > SpeedWindowMs)
        FTrail.pop_front();
    return true;
}

void TDragScroller::Released(const QMouseEvent& Event)
{
    const TStroke stroke = std::exchange(FStroke, TStroke::None);
    if (stroke != TStroke::Scroll || FTrail.empty())
        return;
    const auto [lastTime, lastY] = FTrail.back();
    const auto [firstTime, firstY] = FTrail.front();
    if (Event.timestamp() - lastTime > SpeedWindowMs || lastTime == firstTime)
        return;
    StartFlick((firstY - lastY) / qreal(lastTime - firstTime));
}

void TDragScroller::StartFlick(qreal Velocity)
{
    if (std::abs(Velocity) < SlowestFlick)
        return;
    FFlickVelocity = std::clamp(Velocity, -FastestFlick, FastestFlick);
    FFlickClock.start();
    FFlickLastMs = 0;
    FFlickTimer.start();
}

void TDragScroller::StopFlick()
{
    FFlickTimer.stop();
    FFlickVelocity = 0;
}

void TDragScroller::FlickStep()
{
    const qint64 now = FFlickClock.elapsed();
    const qreal elapsed = qreal(std::max<qint64>(1, now - FFlickLastMs));
    FFlickLastMs = now;
    // The distance a speed falling exponentially covers in this time.
    const qreal decay = std::exp(-elapsed / FlickDecayMs);
    const qreal distance = FFlickVelocity * FlickDecayMs * (1 - decay);
    FFlickVelocity *= decay;
    if (!ScrollFirstThatMoves(FScrollers, distance) || std::abs(FFlickVelocity) < FlickStops)
        StopFlick();
}
