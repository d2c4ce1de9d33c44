#include "ui/toolkit/image.h"

#include <QPainter>

TImage::TImage(QWidget* Parent) : TControl(Parent), FBitmap(new TBitmap(this))
{
    connect(FBitmap, &TBitmap::Changed, this, qOverload<>(&QWidget::update));
}

void TImage::paintEvent(QPaintEvent*)
{
    if (FBitmap->IsEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QSizeF fitted = QSizeF(FBitmap->Image().size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(target, FBitmap->Image());
}
