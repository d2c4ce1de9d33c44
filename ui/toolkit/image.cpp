/*
 * Paints a bitmap as large as fits in the control, centred, and repaints when the bitmap changes.
 */
#include "ui/toolkit/image.h"

#include <QPainter>

#include <cmath>

TImage::TImage(QWidget* Parent) : TControl(Parent), FBitmap(new TBitmap(this))
{
    connect(FBitmap, &TBitmap::Changed, this, qOverload<>(&QWidget::update));
    // Fitted into the control's device pixels, proportions kept (as painted below).
    FBitmap->SetShownArea(
        [this] {
            // Rounded up so that a fraction of a pixel is not lost: 101 wide at ratio 1.5 gives
            // 152.
            const qreal ratio = devicePixelRatioF();
            return QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
        },
        Qt::KeepAspectRatio);
}

void TImage::paintEvent(QPaintEvent*)
{
    if (FBitmap->IsEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QSizeF fitted = QSizeF(FBitmap->Image().size()).scaled(size(), Qt::KeepAspectRatio);
    // The space left over is halved: a square picture in 200 by 100 starts at x 50.
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(target, FBitmap->Image());
}
