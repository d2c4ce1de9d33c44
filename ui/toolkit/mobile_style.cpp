/*
 * Draws the styled parts of controls with plain QPainter calls, in the font and colours of the one
 * style object that CurrentStyle hands out. The painting methods work only from the arguments and
 * the style's fields and keep nothing between calls. Each saves the caller's painter first and
 * restores it last, so its pen, brush, font and hints do not leak into later drawing.
 */
#include "ui/toolkit/mobile_style.h"

#include <QPainter>
#include <QPainterPath>

const TMobileStyle& CurrentStyle()
{
    // Built on the first call and kept to the end of the program, so the reference may be held.
    static const TMobileStyle style;
    return style;
}

void TMobileStyle::PaintPriorToolButton(QPainter& Painter, const QRectF& Bounds, bool Pressed) const
{
    // A back chevron in the middle of the button; a soft disc while pressed.
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(Bounds.width(), Bounds.height());
    const QPointF centre = Bounds.center();
    if (Pressed) {
        Painter.setPen(Qt::NoPen);
        Painter.setBrush(QColor(0, 0, 0, 40));
        Painter.drawEllipse(centre, side * 0.45, side * 0.45);
    }
    QPen pen(TextColor, std::max<qreal>(2.0, side * 0.08), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    Painter.setPen(pen);
    // On a 40 by 40 button arm is 8: the chevron starts 4 right of and 8 above the centre, turns 4
    // left of it, and ends 4 right and 8 below.
    const qreal arm = side * 0.2;
    QPainterPath chevron;
    chevron.moveTo(centre.x() + arm * 0.5, centre.y() - arm);
    chevron.lineTo(centre.x() - arm * 0.5, centre.y());
    chevron.lineTo(centre.x() + arm * 0.5, centre.y() + arm);
    Painter.drawPath(chevron);
    Painter.restore();
}

void TMobileStyle::PaintButton(QPainter& Painter, const QRectF& Bounds, const QString& Text, bool Pressed,
                               const QColor& TextColour) const
{
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(QPen(Divider, 1));
    // White text has lightness 1 and gets the accent face; near-black text gets the pale panel
    // face.
    if (TextColour.lightnessF() > 0.5)
        Painter.setBrush(Pressed ? Accent.lighter(130) : Accent);
    else
        Painter.setBrush(Pressed ? Track : PanelFill);
    // Half a pixel in, the one-pixel border fills whole pixels and stays inside the bounds.
    Painter.drawRoundedRect(Bounds.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    QFont font(FontFamily);
    font.setPixelSize(int(FontSize));
    Painter.setFont(font);
    Painter.setPen(TextColour);
    Painter.drawText(Bounds, Qt::AlignCenter, Text);
    Painter.restore();
}

void TMobileStyle::PaintProgressBar(QPainter& Painter, const QRectF& Bounds, qreal Fraction) const
{
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(Qt::NoPen);
    // In bounds 20 high the track is 4 thick, from 8 to 12.
    const qreal thickness = std::min<qreal>(Bounds.height(), 4.0);
    const QRectF track(Bounds.left(), Bounds.center().y() - thickness / 2, Bounds.width(), thickness);
    Painter.setBrush(Track);
    Painter.drawRect(track);
    Painter.setBrush(Accent);
    Painter.drawRect(QRectF(track.topLeft(), QSizeF(track.width() * std::clamp<qreal>(Fraction, 0, 1), thickness)));
    Painter.restore();
}

void TMobileStyle::PaintTab(QPainter& Painter, const QRectF& Bounds, const QString& Text, bool Active) const
{
    Painter.save();
    Painter.fillRect(Bounds, PanelFill);
    QFont font(FontFamily);
    font.setPixelSize(int(FontSize));
    font.setBold(Active);
    Painter.setFont(font);
    Painter.setPen(Active ? Accent : TextColor);
    // The text is cut to 8 less than the tab, for the two margins of 4, and measured in the font
    // that draws it, bold included.
    Painter.drawText(Bounds.adjusted(4, 0, -4, 0), Qt::AlignCenter,
                     QFontMetrics(font).elidedText(Text, Qt::ElideRight, int(Bounds.width() - 8)));
    if (Active)
        Painter.fillRect(QRectF(Bounds.left(), Bounds.bottom() - 3, Bounds.width(), 3), Accent);
    Painter.restore();
}

void TMobileStyle::PaintPanel(QPainter& Painter, const QRectF& Bounds) const
{
    Painter.save();
    Painter.fillRect(Bounds, PanelFill);
    Painter.setPen(QPen(Divider, 1));
    Painter.drawRect(Bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    Painter.restore();
}
