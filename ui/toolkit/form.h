#pragma once

#include "ui/toolkit/control.h"

#include <functional>

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// The modifier keys held with a key.
using TShiftState = Qt::KeyboardModifiers;

// A top-level window of the design. Its client area is its bounds; OnResize runs
// whenever the listener or the desktop changes its size.
class TForm : public TControl {
    Q_OBJECT
public:
    explicit TForm(QWidget* Parent = nullptr);

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& Caption) { setWindowTitle(Caption); }
    void SetClientSize(int Width, int Height);
    qreal ClientWidth() const { return Width(); }
    qreal ClientHeight() const { return Height(); }
    // The outer width and height of the window, frame included.
    qreal OuterWidth() const;
    qreal OuterHeight() const;

    TAlphaColor FillColor() const { return FFillColor; }
    void SetFillColor(TAlphaColor Color);

    std::function<void(QObject* Sender, TCloseAction& Action)> OnClose;
    // A key released in the window, as a code of core/key_codes.h (keys without
    // a code are not passed on). A handler that sets Key to 0 has consumed it;
    // any other key goes on to Qt. The repeats of a held key are not passed on.
    std::function<void(QObject* Sender, quint16& Key, QChar& KeyChar, TShiftState Shift)> OnKeyUp;

signals:
    // The window has accepted a close (OnClose left it closing).
    void Closed();

protected:
    // The box that Page Up, Page Down, Up, Down, Home and End scroll (the page
    // shown), or none; the keys go to it when no text control has the focus.
    virtual TControl* KeyScrollTarget() { return nullptr; }

    void closeEvent(QCloseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    TAlphaColor FFillColor = TAlphaColors::Null;
};
