#pragma once

#include <QList>
#include <QPointF>
#include <QPointer>

class QWheelEvent;
class QWidget;
class TControl;

// Where the wheel, a drag and the page keys scroll. UI thread only.

// How far Bar, lying over the foot of View (the menu-button bar over a page),
// covers it: the length View's content must be able to scroll past its end so
// that its last row can stand clear of the bar. 0 when the bar is hidden or
// lies elsewhere.
qreal CoveredAtFoot(const QWidget* View, const QWidget* Bar);

// The controls that scroll under a point of the screen, searched from Root:
// topmost first, a control's children before itself. Controls that do not
// scroll let the wheel through, as controls that take no hits let presses
// through, so the box under a transparent layer is found too.
QList<QPointer<TControl>> ScrollersAt(TControl* Root, const QPointF& GlobalPoint);

// Control and the controls around it that scroll, innermost first.
QList<QPointer<TControl>> ScrollersAround(TControl* Control);

// Moves the first of Scrollers that can still move that way by DeltaY pixels
// (positive towards the content's end); whether one moved.
bool ScrollFirstThatMoves(const QList<QPointer<TControl>>& Scrollers, qreal DeltaY);

// The distance a wheel event asks for, in pixels towards the content's end:
// a touchpad's own pixels when it gives them, else 48 a notch.
qreal WheelScrollDistance(const QWheelEvent& Event);
