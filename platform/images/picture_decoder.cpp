#include "platform/images/picture_decoder.h"

#include "core/app_error.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// The format of the pictures stations send, told by their first bytes. Named
// to the reader, it takes that one decoder (PNG and BMP are Qt's own; JPEG,
// GIF and WebP one plug-in each). A reader left to find the format in the
// content would load every image plug-in there is (SVG, TIFF, MNG... with
// their libraries) to ask each, and would hand an SVG drawing to a renderer
// that opens the local files it names; so bytes of any other kind are refused.
QByteArray FormatBySignature(const QByteArray& Bytes)
{
    if (Bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (Bytes.startsWith("\xff\xd8\xff"))
        return "jpeg";
    if (Bytes.startsWith("GIF87a") || Bytes.startsWith("GIF89a"))
        return "gif";
    if (Bytes.size() >= 12 && Bytes.startsWith("RIFF") && Bytes.mid(8, 4) == "WEBP")
        return "webp";
    if (Bytes.startsWith("BM"))
        return "bmp";
    return {};
}

}   // namespace

QImage DecodePicture(const QByteArray& Bytes, QSize ShownAt)
{
    const QByteArray format = FormatBySignature(Bytes);
    if (format.isEmpty())
        throw EPictureFormatRefused(QStringLiteral("The picture is no PNG, JPEG, GIF, WebP or BMP picture."));

    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Only that decoder: a reader free to detect would still ask every
    // plug-in whether it knows the name, loading each to ask.
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);

    // The header tells the size before any pixel is decoded; a picture that
    // declares an absurd size is refused here. The reader's own allocation
    // limit still guards the formats that cannot tell their size beforehand.
    // The limits hold for either side, so the stored size serves.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > MaxPictureSide || size.height() > MaxPictureSide ||
                           qint64(size.width()) * size.height() > MaxPicturePixels))
        throw EAppError(QStringLiteral("The picture is too large to show (%1 x %2 pixels).")
                            .arg(size.width())
                            .arg(size.height()));

    // Decoded no larger than it is shown: a 5000 x 5000 picture on an 85 x 85
    // tile would otherwise keep 100 MB of pixels. Never enlarged here. The
    // reader scales the picture as stored and turns it upright afterwards, so
    // for a picture lying on its side the shown size is turned too.
    if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        ShownAt.transpose();
    if (size.isValid() && ShownAt.isValid() && !ShownAt.isEmpty() &&
        (size.width() > ShownAt.width() || size.height() > ShownAt.height()))
        reader.setScaledSize(size.scaled(ShownAt, Qt::KeepAspectRatioByExpanding)
                                 .boundedTo(size)
                                 .expandedTo(QSize(1, 1)));

    QImage picture;
    if (!reader.read(&picture) || picture.isNull())
        throw EAppError(QStringLiteral("The picture cannot be read: %1").arg(reader.errorString()));
    return picture;
}
