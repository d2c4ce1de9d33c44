#include "ui/toolkit/form.h"

#include "ui/toolkit/error_report.h"

#include <QCloseEvent>
#include <QPainter>

TForm::TForm(QWidget* Parent) : TControl(Parent)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    SetHitTest(false);
}

void TForm::SetClientSize(int Width, int Height)
{
    resize(Width, Height);
    SetBoundsRect(QRectF(0, 0, Width, Height));
}

qreal TForm::OuterWidth() const
{
    // Before the window is shown the desktop has not framed it yet.
    return std::max(frameGeometry().width(), width());
}

void TForm::SetFillColor(TAlphaColor Color)
{
    FFillColor = Color;
    update();
}

void TForm::closeEvent(QCloseEvent* Event)
{
    TCloseAction action = TCloseAction::caFree;
    if (OnClose)
        RunGuarded([&] { OnClose(this, action); });
    if (action == TCloseAction::caNone)
        Event->ignore();
    else
        Event->accept();
}

void TForm::paintEvent(QPaintEvent*)
{
    if (qAlpha(FFillColor) == 0)
        return;
    QPainter(this).fillRect(rect(), ToQColor(FFillColor));
}
