#pragma once

#include "ui/toolkit/control.h"

// A flat tool button whose look comes from its style element: "priortoolbutton"
// draws a back chevron; any other shows its text.
class TSpeedButton : public TControl {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* Parent = nullptr);

    const QString& Text() const { return FText; }
    void SetText(const QString& Text);
    const QString& StyleLookup() const { return FStyleLookup; }
    void SetStyleLookup(const QString& Lookup);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void PointerPressed(QMouseEvent* Event) override;
    void PointerReleased(QMouseEvent* Event) override;
    bool Pressed() const { return FPressedLook; }

private:
    QString FText;
    QString FStyleLookup;
    bool FPressedLook = false;
};

// A push button with its text, drawn in the colour its palette gives for
// button text: the style's text colour unless set.
class TButton : public TSpeedButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* Parent = nullptr);

    void SetFontColor(TAlphaColor Color);

protected:
    void paintEvent(QPaintEvent* Event) override;
};
