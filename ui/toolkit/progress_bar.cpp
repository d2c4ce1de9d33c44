#include "ui/toolkit/progress_bar.h"

#include "ui/toolkit/mobile_style.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

TProgressBar::TProgressBar(QWidget* Parent) : TControl(Parent)
{
    SetSize(100, 20);
}

void TProgressBar::SetValue(qreal Value)
{
    const qreal clamped = std::clamp(Value, FMin, FMax);
    if (clamped == FValue)
        return;
    const int before = FilledQuarterPixels(FValue);
    FValue = clamped;
    // The image loader moves the bar once per picture: thousands of steps
    // over a bar a hundred pixels wide. Only a step that shows (by a quarter
    // of a pixel, which the smoothed edge shows) is painted, and only the
    // part of the bar between the old and the new end.
    const int after = FilledQuarterPixels(FValue);
    if (before == after)
        return;
    const qreal ratio = devicePixelRatioF();
    const qreal from = std::min(before, after) / (4 * ratio);
    const qreal to = std::max(before, after) / (4 * ratio);
    update(QRectF(from, 0, to - from, height()).toAlignedRect().adjusted(-1, 0, 1, 0));
}

int TProgressBar::FilledQuarterPixels(qreal Value) const
{
    const qreal fraction = FMax > FMin ? (Value - FMin) / (FMax - FMin) : 0;
    return int(std::floor(width() * devicePixelRatioF() * fraction * 4));
}

void TProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CurrentStyle().PaintProgressBar(painter, rect(), (FValue - FMin) / (FMax - FMin));
}
