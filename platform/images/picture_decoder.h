#pragma once

#include <QByteArray>
#include <QImage>

// Decodes downloaded picture bytes (any format Qt's image plug-ins read).
// Throws EAppError when the bytes are no picture that can be read, and refuses
// a picture whose declared size is more than a tile or page could ever show,
// before any memory is taken for its pixels. Safe on any thread: the image
// loader decodes on its own thread, the now-playing refresh on the UI thread.
// ShownAt, when valid, is the most device pixels the picture is shown at: a
// larger picture is decoded scaled down to cover it (keeping its proportions),
// so no more pixels are kept than can be seen.
QImage DecodePicture(const QByteArray& Bytes, QSize ShownAt = QSize());

// The largest picture accepted: a side of 10000 pixels, 25 million pixels in all
// (100 MB once decoded at four bytes a pixel).
constexpr int MaxPictureSide = 10000;
constexpr qint64 MaxPicturePixels = 25'000'000;
