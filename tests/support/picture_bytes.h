#pragma once

// Picture bytes that Qt's writers do not make, written by hand.

#include <QByteArray>

// A JPEG as a phone stores a photo taken on its side: the pixels as the
// sensor read them, and an EXIF Orientation tag that says how to turn them
// upright (6: turn a quarter clockwise; 8: a quarter counter-clockwise; 3: half
// round). Jpeg with an EXIF segment holding only Orientation, right after its start
// marker. Empty when Jpeg does not begin as a JPEG does.
QByteArray WithExifOrientation(const QByteArray& Jpeg, int Orientation);

// The header of a BMP picture declaring Width x Height pixels (24 bits each),
// and a few bytes of them: a reader learns the size before it decodes.
QByteArray BmpDeclaring(quint32 Width, quint32 Height);

// An SVG drawing that shows the local file at Path, named both ways a
// renderer may follow (a plain path and a file: address), as a hostile
// station would send one for a picture.
QByteArray SvgShowing(const QByteArray& Path);
