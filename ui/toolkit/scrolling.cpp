/*
 * Finds which controls can take a scroll and hands them the distance. The two searches build lists
 * with inner controls before those around them, and ScrollFirstThatMoves walks such a list until
 * one control reports that it moved. A box already at its end thus passes the scroll to the one
 * around it.
 */
#include "ui/toolkit/scrolling.h"

#include "ui/toolkit/control.h"

#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

namespace {

// One notch of a mouse wheel moves the content by this much.
constexpr qreal WheelNotchDistance = 48.0;

void CollectScrollers(TControl* Control, const QPointF& GlobalPoint, QList<QPointer<TControl>>& Found)
{
    if (Control->isHidden() || !Control->isEnabled())
        return;
    if (!Control->rect().contains(Control->mapFromGlobal(GlobalPoint).toPoint()))
        return;
    const QList<TControl*> children = Control->Controls();
    // Backwards, so that later children come first in the list, as the topmost.
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        // Another window (a notice over the main window) is not under this one's pointer.
        if (!(*child)->isWindow())
            CollectScrollers(*child, GlobalPoint, Found);
    }
    if (Control->Scrolls())
        Found.append(Control);
}

}  // namespace

qreal CoveredAtFoot(const QWidget* View, const QWidget* Bar)
{
    if (!View || !Bar || !Bar->isVisibleTo(Bar->window()))
        return 0;
    // Both are taken in screen coordinates, as the two widgets may have different parents. A view
    // from 100 to 600 with a bar whose top is at 560 is covered by 40.
    const QRect view(View->mapToGlobal(QPoint(0, 0)), View->size());
    const QRect bar(Bar->mapToGlobal(QPoint(0, 0)), Bar->size());
    if (!view.intersects(bar))
        return 0;
    // From the bar's top edge down to the view's foot.
    return std::clamp<qreal>(view.y() + view.height() - bar.y(), 0, view.height());
}

QList<QPointer<TControl>> ScrollersAt(TControl* Root, const QPointF& GlobalPoint)
{
    QList<QPointer<TControl>> found;
    if (Root)
        CollectScrollers(Root, GlobalPoint, found);
    return found;
}

QList<QPointer<TControl>> ScrollersAround(TControl* Control)
{
    QList<QPointer<TControl>> found;
    for (QWidget* widget = Control; widget; widget = widget->parentWidget()) {
        auto* control = qobject_cast<TControl*>(widget);
        if (control && control->Scrolls())
            found.append(control);
        if (widget->isWindow())
            break;
    }
    return found;
}

bool ScrollFirstThatMoves(const QList<QPointer<TControl>>& Scrollers, qreal DeltaY)
{
    if (DeltaY == 0)
        return false;
    // A control deleted since the list was made reads as null here and is skipped.
    for (const QPointer<TControl>& scroller : Scrollers) {
        if (scroller && !scroller->isHidden() && scroller->ScrollContentBy(DeltaY))
            return true;
    }
    return false;
}

qreal WheelScrollDistance(const QWheelEvent& Event)
{
    if (!Event.pixelDelta().isNull())
        return -Event.pixelDelta().y();
    // Qt counts 120 to a usual notch, so an angle of -120 gives +48, towards the content's end.
    return -Event.angleDelta().y() / 120.0 * WheelNotchDistance;
}
