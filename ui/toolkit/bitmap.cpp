#include "ui/toolkit/bitmap.h"

void TBitmap::Assign(const QImage& Image)
{
    FPendingSource.clear();
    FImage = Image;
    emit Changed();
}

void TBitmap::AssignDeferred(const QString& Source)
{
    FImage = QImage();
    FPendingSource = Source;
    emit Changed();
}

void TBitmap::DecodePending() const
{
    FImage = QImage(FPendingSource);
    FPendingSource.clear();
}
