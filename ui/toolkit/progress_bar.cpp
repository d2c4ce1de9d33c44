#include "ui/toolkit/progress_bar.h"

#include "ui/toolkit/mobile_style.h"

#include <QPainter>

TProgressBar::TProgressBar(QWidget* Parent) : TControl(Parent)
{
    SetSize(100, 20);
}

void TProgressBar::SetValue(qreal Value)
{
    const qreal clamped = std::clamp(Value, FMin, FMax);
    if (clamped == FValue)
        return;
    FValue = clamped;
    update();
}

void TProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CurrentStyle().PaintProgressBar(painter, rect(), (FValue - FMin) / (FMax - FMin));
}
