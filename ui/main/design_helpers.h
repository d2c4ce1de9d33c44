#pragma once

#include "ui/toolkit/bitmap.h"
#include "ui/toolkit/control.h"
#include "ui/toolkit/create.h"
#include "ui/toolkit/gestures.h"

#include <QImage>
#include <QLatin1String>

// Small helpers for building the window's design.

// A picture of the design, compiled in as a resource.
inline QImage DesignPicture(const char* FileName)
{
    return QImage(QLatin1String(":/assets/") + QLatin1String(FileName));
}

// Gives a control the window's gesture manager, listening for the right swipe.
inline void RecogniseRightSwipe(TControl* Control, TGestureManager* Manager)
{
    Control->SetGestureManager(Manager);
    Control->SetStandardGestures(GestureBit(TStandardGesture::sgiRight));
}
