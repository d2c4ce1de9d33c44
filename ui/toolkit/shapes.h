#pragma once

#include "ui/toolkit/bitmap.h"
#include "ui/toolkit/control.h"

#include <QList>

enum class TBrushKind { None, Solid, Bitmap, Gradient };
enum class TWrapMode { Tile, TileOriginal, TileStretch };
enum class TGradientStyle { Linear, Radial };

struct TGradientPoint {
    TAlphaColor Color;
    qreal Offset;
};

// A filled and stroked shape. The fill is a colour, a bitmap stretched to the
// shape, a gradient, or nothing; the stroke is drawn inside the bounds.
class TShape : public TControl {
    Q_OBJECT
public:
    explicit TShape(QWidget* Parent = nullptr);

    TBrushKind FillKind() const { return FFillKind; }
    void SetFillKind(TBrushKind Kind);
    TAlphaColor FillColor() const { return FFillColor; }
    void SetFillColor(TAlphaColor Color);
    // The bitmap of a Bitmap fill; owned by this shape.
    TBitmap* FillBitmap() const { return FFillBitmap; }
    TWrapMode FillWrapMode() const { return FWrapMode; }
    void SetFillWrapMode(TWrapMode Mode);
    void SetFillGradient(TGradientStyle Style, QList<TGradientPoint> Points);
    TGradientStyle FillGradientStyle() const { return FGradientStyle; }
    const QList<TGradientPoint>& FillGradientPoints() const { return FGradientPoints; }

    TBrushKind StrokeKind() const { return FStrokeKind; }
    void SetStrokeKind(TBrushKind Kind);
    TAlphaColor StrokeColor() const { return FStrokeColor; }
    void SetStrokeColor(TAlphaColor Color);
    qreal StrokeThickness() const { return FStrokeThickness; }
    void SetStrokeThickness(qreal Thickness);

protected:
    // The outline of the shape inside Bounds.
    virtual QPainterPath Outline(const QRectF& Bounds) const = 0;
    // True when the outline is the whole of the bounds (no rounded corners).
    virtual bool OutlineFillsBounds() const { return false; }
    // Tells Qt whether the shape paints every pixel of its area: then Qt
    // paints nothing beneath it when it repaints, and none of what lies under
    // it is searched. Call after every change of fill, stroke or outline.
    void UpdateOpaqueness();
    void paintEvent(QPaintEvent* Event) override;

private:
    TBrushKind FFillKind = TBrushKind::Solid;
    TAlphaColor FFillColor = TAlphaColors::White;
    TBitmap* FFillBitmap;
    TWrapMode FWrapMode = TWrapMode::Tile;
    TGradientStyle FGradientStyle = TGradientStyle::Linear;
    QList<TGradientPoint> FGradientPoints;
    TBrushKind FStrokeKind = TBrushKind::Solid;
    TAlphaColor FStrokeColor = TAlphaColors::Black;
    qreal FStrokeThickness = 1.0;
};

class TRectangle : public TShape {
    Q_OBJECT
public:
    explicit TRectangle(QWidget* Parent = nullptr) : TShape(Parent) { UpdateOpaqueness(); }

    qreal XRadius() const { return FXRadius; }
    qreal YRadius() const { return FYRadius; }
    void SetXRadius(qreal Radius);
    void SetYRadius(qreal Radius);

protected:
    QPainterPath Outline(const QRectF& Bounds) const override;
    bool OutlineFillsBounds() const override { return FXRadius <= 0 || FYRadius <= 0; }

private:
    qreal FXRadius = 0;
    qreal FYRadius = 0;
};

// A rectangle whose short sides are half circles.
class TRoundRect : public TShape {
    Q_OBJECT
public:
    explicit TRoundRect(QWidget* Parent = nullptr) : TShape(Parent) {}

protected:
    QPainterPath Outline(const QRectF& Bounds) const override;
};
