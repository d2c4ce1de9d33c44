#pragma once

#include <QPointF>
#include <QtGlobal>

enum class TSwipeDirection { None, Left, Right, Up, Down };

// Whether a stroke from Start to End, Elapsed milliseconds long, is a swipe,
// and which way. A swipe travels at least a minimum distance, mostly along one
// axis (the other axis at most half as far), at a minimum average speed.
//
// Sensitivity (0 to 100, the gesture manager's setting, 80 by default) scales
// the distance and the speed: at 80 a swipe is 60 units at 0.15 units per
// millisecond or more (60 units within 400 ms); at 100 both thresholds are a
// sixth lower, at 0 two thirds higher. The distance stays well above the
// drift a click allows, so a stroke is never both.
TSwipeDirection ClassifySwipe(const QPointF& Start, const QPointF& End, qint64 ElapsedMs, int Sensitivity);

struct TSwipeThresholds {
    qreal MinimumDistance;
    qreal MinimumSpeed;  // units per millisecond
};
TSwipeThresholds SwipeThresholds(int Sensitivity);
