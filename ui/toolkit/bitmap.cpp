#include "ui/toolkit/bitmap.h"

void TBitmap::Assign(const QImage& Image)
{
    FImage = Image;
    emit Changed();
}
