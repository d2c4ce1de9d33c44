#include "platform/images/picture_decoder.h"

#include "core/app_error.h"

#include <QBuffer>
#include <QImageReader>

QImage DecodePicture(const QByteArray& Bytes, QSize ShownAt)
{
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);

    // The header tells the size before any pixel is decoded; a picture that
    // declares an absurd size is refused here. The reader's own allocation
    // limit still guards the formats that cannot tell their size beforehand.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > MaxPictureSide || size.height() > MaxPictureSide ||
                           qint64(size.width()) * size.height() > MaxPicturePixels))
        throw EAppError(QStringLiteral("The picture is too large to show (%1 x %2 pixels).")
                            .arg(size.width())
                            .arg(size.height()));

    // Decoded no larger than it is shown: a 5000 x 5000 picture on an 85 x 85
    // tile would otherwise keep 100 MB of pixels. Never enlarged here.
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
