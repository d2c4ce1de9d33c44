#pragma once

#include "ui/toolkit/bitmap.h"
#include "ui/toolkit/control.h"
#include "ui/toolkit/gestures.h"

#include <QImage>
#include <QLatin1String>

// Small helpers for building the window's design.

// Creates a control of the design under its name (also its objectName).
template <typename TControlClass>
TControlClass* Create(QWidget* Parent, const char* Name)
{
    auto* control = new TControlClass(Parent);
    control->setObjectName(QLatin1String(Name));
    return control;
}

// A picture of the design, compiled in as a resource.
inline QImage DesignPicture(const char* FileName)
{
    return QImage(QLatin1String(":/assets/") + QLatin1String(FileName));
}

// A design picture of a control hidden at start, decoded when it is first
// shown or read: the play and stop symbols alone are 1000 by 1000 pixels.
inline void AssignDesignPictureDeferred(TBitmap* Bitmap, const char* FileName)
{
    Bitmap->AssignDeferred(QLatin1String(":/assets/") + QLatin1String(FileName));
}

// Gives a control the window's gesture manager, listening for the right swipe.
inline void RecogniseRightSwipe(TControl* Control, TGestureManager* Manager)
{
    Control->SetGestureManager(Manager);
    Control->SetStandardGestures(GestureBit(TStandardGesture::sgiRight));
}
