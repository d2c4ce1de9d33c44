/*
 * Paints the whole panel with the shared style's panel look.
 */
#include "ui/toolkit/panel.h"

#include "ui/toolkit/mobile_style.h"

#include <QPainter>

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CurrentStyle().PaintPanel(painter, rect());
}
