#include "ui/toolkit/form.h"

#include "core/key_codes.h"
#include "ui/toolkit/error_report.h"

#include <QCloseEvent>
#include <QKeyEvent>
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

qreal TForm::OuterHeight() const
{
    return std::max(frameGeometry().height(), height());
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

void TForm::keyReleaseEvent(QKeyEvent* Event)
{
    quint16 key = KeyCodeOf(Event->key());
    // X11 repeats a held key as release and press pairs: only the real release counts.
    if (!OnKeyUp || key == TKeyCode::None || Event->isAutoRepeat()) {
        TControl::keyReleaseEvent(Event);
        return;
    }
    QChar keyChar = Event->text().isEmpty() ? QChar() : Event->text().front();
    RunGuarded([&] { OnKeyUp(this, key, keyChar, Event->modifiers()); });
    Event->setAccepted(key == TKeyCode::None);
}
