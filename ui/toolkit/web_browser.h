#pragma once

#include "ui/toolkit/control.h"

// The in-app web page of link tiles.
class TWebBrowser : public TControl {
    Q_OBJECT
public:
    explicit TWebBrowser(QWidget* Parent = nullptr) : TControl(Parent) {}
};
