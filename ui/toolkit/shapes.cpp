/*
 * Paints filled and stroked outlines, and tells Qt when such a shape hides all that lies beneath
 * it. Setters store their value and ask for a repaint; those that can change the opaqueness work
 * it out again first. When painting, the subclass supplies the path through Outline, the fill goes
 * down first and the stroke over it.
 */
#include "ui/toolkit/shapes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

// A virtual call from here would not reach the subclass's OutlineFillsBounds, so a subclass that
// can be opaque calls UpdateOpaqueness in its own constructor.
TShape::TShape(QWidget* Parent) : TControl(Parent), FFillBitmap(new TBitmap(this))
{
    connect(FFillBitmap, &TBitmap::Changed, this, qOverload<>(&QWidget::update));
    // A stretched fill covers the shape's device pixels; a tiled one shows the
    // picture at its own size.
    FFillBitmap->SetShownArea(
        [this] {
            if (FWrapMode != TWrapMode::TileStretch)
                return QSize();
            // Rounded up so that the picture does not fall short: 101 wide at a ratio of 1.5 gives
            // 152.
            const qreal ratio = devicePixelRatioF();
            return QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
        },
        Qt::KeepAspectRatioByExpanding);
}

void TShape::SetFillKind(TBrushKind Kind)
{
    FFillKind = Kind;
    UpdateOpaqueness();
    update();
}

void TShape::SetFillColor(TAlphaColor Color)
{
    FFillColor = Color;
    UpdateOpaqueness();
    update();
}

// The opaqueness stays as it is: only a solid fill can count as opaque, so neither the wrap mode
// nor the gradient matters to it.
void TShape::SetFillWrapMode(TWrapMode Mode)
{
    FWrapMode = Mode;
    update();
}

void TShape::SetFillGradient(TGradientStyle Style, QList<TGradientPoint> Points)
{
    FGradientStyle = Style;
    FGradientPoints = std::move(Points);
    update();
}

void TShape::SetStrokeKind(TBrushKind Kind)
{
    FStrokeKind = Kind;
    UpdateOpaqueness();
    update();
}

void TShape::SetStrokeColor(TAlphaColor Color)
{
    FStrokeColor = Color;
    UpdateOpaqueness();
    update();
}

void TShape::SetStrokeThickness(qreal Thickness)
{
    FStrokeThickness = Thickness;
    UpdateOpaqueness();
    update();
}

void TShape::UpdateOpaqueness()
{
    // Only a plain opaque colour over the whole area, with no stroke or an
    // opaque one (the stroke lies inside the bounds, over the fill's edge).
    const bool strokeShows = FStrokeKind != TBrushKind::None && FStrokeThickness > 0;
    // A translucent stroke rules it out even over an opaque fill: the fill stops at the stroke's
    // middle, so what lies beneath shows through the outer half.
    const bool opaque = FFillKind == TBrushKind::Solid && qAlpha(FFillColor) == 255 && OutlineFillsBounds() &&
                        (!strokeShows || (FStrokeKind == TBrushKind::Solid && qAlpha(FStrokeColor) == 255));
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawn in the shape's own units; a scaled shape draws larger, its stroke too.
    const QPointF scale = AbsoluteScale();
    painter.scale(scale.x(), scale.y());
    // The widget's size already includes the scale, so it is divided out: 200 wide at scale 2 is
    // drawn as 100 units, and a stroke of 1 comes out 2 wide.
    const QRectF whole(0, 0, width() / scale.x(), height() / scale.y());
    const bool stroked = FStrokeKind != TBrushKind::None && FStrokeThickness > 0;
    // The pen is centred on the outline: a stroke of 4 moves the outline in by 2 and covers the
    // outermost 4 units.
    const qreal inset = stroked ? FStrokeThickness / 2 : 0;
    const QPainterPath outline = Outline(whole.adjusted(inset, inset, -inset, -inset));

    switch (FFillKind) {
    case TBrushKind::None:
        break;
    case TBrushKind::Solid:
        painter.fillPath(outline, ToQColor(FFillColor));
        break;
    case TBrushKind::Bitmap:
        if (!FFillBitmap->IsEmpty()) {
            painter.save();
            // A stretched picture is drawn over the whole bounds, so the clip is what keeps it
            // inside rounded corners.
            painter.setClipPath(outline);
            if (FWrapMode == TWrapMode::TileStretch)
                painter.drawImage(whole, FFillBitmap->Image());
            else
                painter.fillPath(outline, QBrush(FFillBitmap->Image()));
            painter.restore();
        }
        break;
    case TBrushKind::Gradient: {
        if (FGradientPoints.isEmpty())
            break;
        QGradient gradient = FGradientStyle == TGradientStyle::Radial
                                 ? QGradient(QRadialGradient(0.5, 0.5, 0.5))
                                 : QGradient(QLinearGradient(0, 0, 0, 1));
        // Stretched over the shape: a radial gradient becomes an ellipse that fills it.
        gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
        // Qt ignores stops outside 0 to 1, so such offsets are moved to the nearer end.
        for (const TGradientPoint& point : FGradientPoints)
            gradient.setColorAt(std::clamp<qreal>(point.Offset, 0, 1), ToQColor(point.Color));
        painter.fillPath(outline, gradient);
        break;
    }
    }
    if (stroked) {
        painter.setPen(QPen(ToQColor(FStrokeColor), FStrokeThickness));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
    }
}

void TRectangle::SetXRadius(qreal Radius)
{
    FXRadius = Radius;
    UpdateOpaqueness();
    update();
}

void TRectangle::SetYRadius(qreal Radius)
{
    FYRadius = Radius;
    UpdateOpaqueness();
    update();
}

QPainterPath TRectangle::Outline(const QRectF& Bounds) const
{
    QPainterPath path;
    // One radius of 0 is enough for square corners, the same rule as in OutlineFillsBounds. Change
    // both together, or Qt may leave out what lies beneath corners that are not painted.
    if (FXRadius > 0 && FYRadius > 0)
        path.addRoundedRect(Bounds, std::min(FXRadius, Bounds.width() / 2),
                            std::min(FYRadius, Bounds.height() / 2));
    else
        path.addRect(Bounds);
    return path;
}

QPainterPath TRoundRect::Outline(const QRectF& Bounds) const
{
    // Half the shorter side: bounds of 100 by 40 get a radius of 20, which makes each short side
    // one half circle.
    const qreal radius = std::min(Bounds.width(), Bounds.height()) / 2;
    QPainterPath path;
    path.addRoundedRect(Bounds, radius, radius);
    return path;
}
