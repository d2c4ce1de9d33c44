#pragma once

#include "ui/toolkit/control.h"

// A horizontal bar from Min to Max (0 to 100 unless set otherwise).
class TProgressBar : public TControl {
    Q_OBJECT
public:
    explicit TProgressBar(QWidget* Parent = nullptr);

    qreal Value() const { return FValue; }
    void SetValue(qreal Value);
    qreal Min() const { return FMin; }
    qreal Max() const { return FMax; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    // How far the bar is filled at Value, in quarters of a device pixel.
    int FilledQuarterPixels(qreal Value) const;

    qreal FMin = 0;
    qreal FMax = 100;
    qreal FValue = 0;
};
