#pragma once

#include "ui/toolkit/control.h"

#include <functional>

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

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
    // The outer width of the window, frame included.
    qreal OuterWidth() const;

    TAlphaColor FillColor() const { return FFillColor; }
    void SetFillColor(TAlphaColor Color);

    std::function<void(QObject* Sender, TCloseAction& Action)> OnClose;

protected:
    void closeEvent(QCloseEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    TAlphaColor FFillColor = TAlphaColors::Null;
};
