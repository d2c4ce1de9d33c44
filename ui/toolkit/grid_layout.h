#pragma once

#include "ui/toolkit/control.h"

// Children in cells of a fixed size, filling each row from left to right and
// wrapping to the next row when the width is used up.
class TGridLayout : public TControl {
    Q_OBJECT
public:
    explicit TGridLayout(QWidget* Parent = nullptr);

    qreal ItemWidth() const { return FItemWidth; }
    qreal ItemHeight() const { return FItemHeight; }
    void SetItemWidth(qreal Width);
    void SetItemHeight(qreal Height);

protected:
    void AlignChildren(const QRectF& Area) override;

private:
    qreal FItemWidth = 64;
    qreal FItemHeight = 64;
};
