#include "core/swipe_rule.h"

#include <algorithm>
#include <cmath>

TSwipeThresholds SwipeThresholds(int Sensitivity)
{
    // 1 at the default sensitivity of 80, smaller (easier) above it, larger below.
    const qreal scale = (200 - std::clamp(Sensitivity, 0, 100)) / 120.0;
    return {60 * scale, 0.15 * scale};
}

TSwipeDirection ClassifySwipe(const QPointF& Start, const QPointF& End, qint64 ElapsedMs, int Sensitivity)
{
    const TSwipeThresholds thresholds = SwipeThresholds(Sensitivity);
    const qreal dx = End.x() - Start.x();
    const qreal dy = End.y() - Start.y();
    const bool horizontal = std::abs(dx) >= std::abs(dy);
    const qreal along = horizontal ? std::abs(dx) : std::abs(dy);
    const qreal across = horizontal ? std::abs(dy) : std::abs(dx);

    if (!(along >= thresholds.MinimumDistance) || across > along / 2)
        return TSwipeDirection::None;
    // A stroke whose clock did not advance was as quick as can be.
    if (ElapsedMs > 0 && along / qreal(ElapsedMs) < thresholds.MinimumSpeed)
        return TSwipeDirection::None;
    if (horizontal)
        return dx > 0 ? TSwipeDirection::Right : TSwipeDirection::Left;
    return dy > 0 ? TSwipeDirection::Down : TSwipeDirection::Up;
}
