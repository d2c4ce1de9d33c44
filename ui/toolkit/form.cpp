#include "ui/toolkit/form.h"

#include "core/key_codes.h"
#include "ui/toolkit/error_report.h"
#include "ui/toolkit/scrolling.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <optional>

namespace {

// Up and Down move as far as a notch of the wheel; a page leaves this much of
// the view it leaves in sight.
constexpr qreal KeyLineDistance = 48.0;
constexpr qreal PageOverlap = 0.1;
// Home and End: further than any content.
constexpr qreal ToTheEnd = 1.0e9;

// Where a scroll key moves the content of a view PageHeight high.
std::optional<qreal> KeyScrollDistance(int Key, qreal PageHeight)
{
    switch (Key) {
    case Qt::Key_Up: return -KeyLineDistance;
    case Qt::Key_Down: return KeyLineDistance;
    case Qt::Key_PageUp: return -std::max(KeyLineDistance, PageHeight * (1 - PageOverlap));
    case Qt::Key_PageDown: return std::max(KeyLineDistance, PageHeight * (1 - PageOverlap));
    case Qt::Key_Home: return -ToTheEnd;
    case Qt::Key_End: return ToTheEnd;
    default: return std::nullopt;
    }
}

// A control the listener types into keeps these keys for its own cursor.
bool TextControlHasFocus()
{
    const QWidget* focus = QApplication::focusWidget();
    if (const auto* line = qobject_cast<const QLineEdit*>(focus))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(focus))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(focus))
        return !plain->isReadOnly();
    return qobject_cast<const QAbstractSpinBox*>(focus) != nullptr;
}

}  // namespace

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
    if (action == TCloseAction::caNone) {
        Event->ignore();
        return;
    }
    Event->accept();
    emit Closed();
}

void TForm::paintEvent(QPaintEvent*)
{
    if (qAlpha(FFillColor) == 0)
        return;
    QPainter(this).fillRect(rect(), ToQColor(FFillColor));
}

void TForm::keyPressEvent(QKeyEvent* Event)
{
    TControl* target = TextControlHasFocus() ? nullptr : KeyScrollTarget();
    const std::optional<qreal> distance = target ? KeyScrollDistance(Event->key(), target->ScrollPageHeight())
                                                 : std::nullopt;
    const bool withModifier = (Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    if (!distance || withModifier) {
        TControl::keyPressEvent(Event);
        return;
    }
    // At its end the page leaves the key to the box around it (the window's own, when it is taller than the screen).
    ScrollFirstThatMoves(ScrollersAround(target), *distance);
    Event->accept();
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
