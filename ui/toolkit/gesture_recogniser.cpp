#include "ui/toolkit/gesture_recogniser.h"

#include "core/swipe_rule.h"
#include "ui/toolkit/control.h"
#include "ui/toolkit/drag_scroller.h"
#include "ui/toolkit/error_report.h"
#include "ui/toolkit/gestures.h"

#include <QCoreApplication>
#include <QList>
#include <QMouseEvent>

namespace {

bool EndedInGesture = false;

TControl* ParentOf(const TControl* Control)
{
    return qobject_cast<TControl*>(Control->parentWidget());
}

// The control a stroke starts on, found as the window's hit test finds the
// control a click goes to (visible and enabled controls, topmost first,
// children before their parent), except that a control with a gesture manager
// takes the stroke even where it lets clicks through: the menu-button bar keeps
// its parents' swipes off it, while a layer without gestures (the menu's scroll
// box over the pages) lets strokes through to the page below.
TControl* GestureTargetAt(TControl* Control, const QPointF& GlobalPoint)
{
    if (Control->isHidden() || !Control->isEnabled())
        return nullptr;
    if (!Control->rect().contains(Control->mapFromGlobal(GlobalPoint).toPoint()))
        return nullptr;
    const QList<TControl*> children = Control->Controls();
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        if (TControl* target = GestureTargetAt(*child, GlobalPoint))
            return target;
    }
    return Control->HitTest() || Control->GestureManager() ? Control : nullptr;
}

// The control under a press: from the window's hit test, or else the control
// the event was delivered to (a press on a part of the window no control takes).
TControl* ControlUnder(QWidget* Receiver, const QPointF& GlobalPoint)
{
    if (auto* root = qobject_cast<TControl*>(Receiver->window())) {
        if (TControl* target = GestureTargetAt(root, GlobalPoint))
            return target;
    }
    for (QWidget* widget = Receiver; widget; widget = widget->parentWidget()) {
        if (auto* control = qobject_cast<TControl*>(widget))
            return control;
    }
    return nullptr;
}

TStandardGesture StandardGestureOf(TSwipeDirection Direction)
{
    switch (Direction) {
    case TSwipeDirection::Left: return TStandardGesture::sgiLeft;
    case TSwipeDirection::Right: return TStandardGesture::sgiRight;
    case TSwipeDirection::Up: return TStandardGesture::sgiUp;
    case TSwipeDirection::Down: return TStandardGesture::sgiDown;
    case TSwipeDirection::None: break;
    }
    return TStandardGesture::sgiNoGesture;
}

// The control's OnGesture first, then those of the controls around it, until
// one handles the gesture or a handler fails (its error is reported).
void Deliver(TControl* Control, const TGestureEventInfo& EventInfo)
{
    QList<QPointer<TControl>> chain;
    for (TControl* control = Control; control; control = ParentOf(control))
        chain.append(control);
    for (const QPointer<TControl>& control : chain) {
        if (!control || !control->OnGesture)
            continue;
        bool handled = false;
        bool failed = true;
        RunGuarded([&] {
            control->OnGesture(control, EventInfo, handled);
            failed = false;
        });
        if (handled || failed)
            return;
    }
}

}  // namespace

TGestureManager::TGestureManager(QObject* Owner) : QObject(Owner)
{
    TGestureRecogniser::Install();
}

void TGestureRecogniser::Install()
{
    static QPointer<TGestureRecogniser> installed;
    QCoreApplication* application = QCoreApplication::instance();
    if (installed || !application)
        return;
    installed = new TGestureRecogniser(application);
    application->installEventFilter(installed);
}

bool TGestureRecogniser::PressEndedInGesture()
{
    return EndedInGesture;
}

bool TGestureRecogniser::eventFilter(QObject* Watched, QEvent* Event)
{
    // Only input from the window system (and tests that stand in for it): the
    // copies a control forwards to the control under the pointer are the same stroke.
    if (!Event->spontaneous())
        return false;
    const QEvent::Type type = Event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(Watched);
    const auto* mouse = static_cast<QMouseEvent*>(Event);
    if (!widget || mouse->button() != Qt::LeftButton)
        return false;
    if (type == QEvent::MouseButtonRelease)
        Released(widget, *mouse);
    else
        Pressed(widget, *mouse);
    return false;
}

void TGestureRecogniser::Pressed(QWidget* Receiver, const QMouseEvent& Event)
{
    // A press that a widget ignores goes on to its parent: the same press again.
    if (FTracking && Event.timestamp() == FStartTime && Event.globalPosition() == FStart)
        return;
    FTracking = true;
    EndedInGesture = false;
    FStart = Event.globalPosition();
    FStartTime = Event.timestamp();
    FGestureControl = nullptr;
    for (TControl* control = ControlUnder(Receiver, FStart); control; control = ParentOf(control)) {
        if (control->GestureManager()) {
            FGestureControl = control;
            break;
        }
    }
}

void TGestureRecogniser::Released(QWidget* Receiver, const QMouseEvent& Event)
{
    if (!FTracking)
        return;
    FTracking = false;
    const QPointer<TControl> control = FGestureControl;
    FGestureControl = nullptr;
    // A stroke taken as a scroll when it set off is no swipe, whatever its end.
    if (!control || TDragScroller::StrokeIsScroll())
        return;

    const qint64 elapsed = qint64(Event.timestamp()) - qint64(FStartTime);
    const TStandardGesture gesture = StandardGestureOf(
        ClassifySwipe(FStart, Event.globalPosition(), elapsed, control->GestureManager()->Sensitivity));
    if (gesture == TStandardGesture::sgiNoGesture || !(control->StandardGestures() & GestureBit(gesture)))
        return;

    EndedInGesture = true;
    TGestureEventInfo info;
    info.GestureID = gesture;
    info.Location = Receiver->window()->mapFromGlobal(Event.globalPosition());
    Deliver(control, info);
}
