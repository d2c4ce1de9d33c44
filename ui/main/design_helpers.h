#pragma once

#include "ui/toolkit/bitmap.h"
#include "ui/toolkit/control.h"
#include "ui/toolkit/create.h"
#include "ui/toolkit/gestures.h"

#include <QImage>
#include <QLatin1String>

// Small helpers for building the window's design.

// Where a picture of the design lies: compiled in as a resource.
inline QString DesignPicturePath(const char* FileName)
{
    return QLatin1String(":/assets/") + QLatin1String(FileName);
}

// A picture of the design for a control, decoded when it is first painted or
// read, at the pixels the control shows it at (the play and stop symbols are
// 1000 by 1000 pixels, drawn at 40 by 40).
inline void AssignDesignPicture(TBitmap* Bitmap, const char* FileName)
{
    Bitmap->AssignDesignPicture(DesignPicturePath(FileName));
}

// Gives a control the window's gesture manager, listening for the right swipe.
inline void RecogniseRightSwipe(TControl* Control, TGestureManager* Manager)
{
    Control->SetGestureManager(Manager);
    Control->SetStandardGestures(GestureBit(TStandardGesture::sgiRight));
}
