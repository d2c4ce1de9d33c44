#pragma once

#include "ui/toolkit/control.h"

// A styled panel: a light surface with a thin border.
class TPanel : public TControl {
    Q_OBJECT
public:
    explicit TPanel(QWidget* Parent = nullptr) : TControl(Parent) {}

protected:
    void paintEvent(QPaintEvent* Event) override;
};
