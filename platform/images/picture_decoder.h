#pragma once

#include "core/app_error.h"

#include <QByteArray>
#include <QImage>

// Decodes downloaded picture bytes. Only the raster formats stations send are
// read, each told by its first bytes: PNG, JPEG, GIF, WebP and BMP. Anything
// else (SVG above all, whose renderer follows links to local files, and every
// format a plug-in might find by content) is refused with
// EPictureFormatRefused before any decoder is loaded for it.
//
// Throws EAppError when the bytes are no picture that can be read, and refuses
// a picture whose declared size is more than a tile or page could ever show,
// before any memory is taken for its pixels. A JPEG is turned upright as its
// EXIF orientation says (phones store portrait photos lying on their side).
// Safe on any thread: the image loader decodes on its own thread, the
// now-playing refresh on the UI thread.
//
// ShownAt, when valid, is the most device pixels the upright picture is shown
// at: a larger picture is decoded scaled down to cover it (keeping its
// proportions), so no more pixels are kept than can be seen.
QImage DecodePicture(const QByteArray& Bytes, QSize ShownAt = QSize());

// Bytes that begin as none of the formats read: the station sent something
// other than a picture (an SVG drawing, an error page). The listener gets the
// logo, as for a picture the station does not have.
class EPictureFormatRefused : public EAppError {
public:
    using EAppError::EAppError;
};

// The largest picture accepted: a side of 10000 pixels, 25 million pixels in all
// (100 MB once decoded at four bytes a pixel).
constexpr int MaxPictureSide = 10000;
constexpr qint64 MaxPicturePixels = 25'000'000;
