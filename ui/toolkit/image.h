#pragma once

#include "ui/toolkit/bitmap.h"
#include "ui/toolkit/control.h"

// A picture fitted into the control, keeping its proportions, centred.
class TImage : public TControl {
    Q_OBJECT
public:
    explicit TImage(QWidget* Parent = nullptr);
    TBitmap* Bitmap() const { return FBitmap; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    TBitmap* FBitmap;
};
