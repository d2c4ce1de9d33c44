/*
 * Setters and pointer handlers store state and call update(); paintEvent later draws from that
 * state and the current style. The push button shares the flat button's text and pressed state but
 * replaces its painting, so the style lookup plays no part there.
 */
#include "ui/toolkit/buttons.h"

#include "core/accelerator_text.h"
#include "ui/toolkit/mobile_style.h"

#include <QMouseEvent>
#include <QPainter>

TSpeedButton::TSpeedButton(QWidget* Parent) : TControl(Parent)
{
    SetSize(73, 22);
    setCursor(Qt::PointingHandCursor);
}

void TSpeedButton::SetText(const QString& Text)
{
    FText = Text;
    update();
}

void TSpeedButton::SetStyleLookup(const QString& Lookup)
{
    FStyleLookup = Lookup;
    update();
}

void TSpeedButton::PointerPressed(QMouseEvent* Event)
{
    FPressedLook = true;
    update();
    TControl::PointerPressed(Event);
}

void TSpeedButton::PointerReleased(QMouseEvent* Event)
{
    // Cleared before the base call, which may run OnClick or OnTap, so the handler finds the
    // button up; a drag that makes no click releases it too.
    FPressedLook = false;
    update();
    TControl::PointerReleased(Event);
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const TMobileStyle& style = CurrentStyle();
    if (FStyleLookup.compare(QLatin1String("priortoolbutton"), Qt::CaseInsensitive) == 0) {
        style.PaintPriorToolButton(painter, rect(), FPressedLook);
        return;
    }
    QFont font(style.FontFamily);
    // The fraction is cut off: 13.6 gives 13 pixels.
    font.setPixelSize(int(style.FontSize));
    painter.setFont(font);
    painter.setPen(style.TextColor);
    painter.drawText(rect(), Qt::AlignCenter, DisplayedText(FText));
}

TButton::TButton(QWidget* Parent) : TSpeedButton(Parent)
{
    SetSize(80, 22);
    // Copied once into the palette, where paintEvent reads it.
    SetFontColor(CurrentStyle().TextColor.rgba());
}

void TButton::SetFontColor(TAlphaColor Color)
{
    // Starting from the current palette keeps its other roles.
    QPalette colours = palette();
    colours.setColor(QPalette::ButtonText, ToQColor(Color));
    setPalette(colours);
}

void TButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CurrentStyle().PaintButton(painter, rect(), DisplayedText(Text()), Pressed(),
                               palette().color(QPalette::ButtonText));
}
