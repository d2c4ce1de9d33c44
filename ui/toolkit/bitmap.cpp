#include "ui/toolkit/bitmap.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

// A reader of a design picture that takes the decoder its file's suffix
// names (PNG is Qt's own) and no other: a reader free to detect asks every
// image plug-in whether it reads PNG, loading all ten to ask.
class TDesignPictureReader : public QImageReader {
public:
    explicit TDesignPictureReader(const QString& Source)
        : QImageReader(Source, QFileInfo(Source).suffix().toLatin1())
    {
        setAutoDetectImageFormat(false);
    }
};

}   // namespace

void TBitmap::Assign(const QImage& Image)
{
    FSource.clear();
    FImage = Image;
    emit Changed();
}

void TBitmap::AssignDesignPicture(const QString& Source)
{
    FImage = QImage();
    FSource = Source;
    FSourceSize = QSize();
    emit Changed();
}

void TBitmap::SetShownArea(std::function<QSize()> Pixels, Qt::AspectRatioMode Mode)
{
    FShownPixels = std::move(Pixels);
    FShownMode = Mode;
}

void TBitmap::DecodeForShownArea() const
{
    if (!FSourceSize.isValid())
        FSourceSize = TDesignPictureReader(FSource).size();
    const QSize shown = FShownPixels ? FShownPixels() : QSize();
    QSize wanted = FSourceSize;
    if (!shown.isEmpty() && FSourceSize.isValid()) {
        wanted = FSourceSize.scaled(shown, FShownMode).boundedTo(FSourceSize);
        wanted = wanted.expandedTo(QSize(1, 1));
    }
    // Decoded already about this large: keep it. A control that shrinks keeps
    // its sharper picture, and one that grows by up to a quarter shows the
    // picture it has, slightly enlarged: dragging the window's edge does not
    // decode it at every step, and the copies other bitmaps took of it (the
    // logo on the tiles without a picture of their own) stay that picture
    // when the header takes its height from the window (a fifth of it).
    if (!FImage.isNull() && FImage.width() * 5 >= wanted.width() * 4 && FImage.height() * 5 >= wanted.height() * 4)
        return;
    TDesignPictureReader reader(FSource);
    if (wanted.isValid() && wanted != FSourceSize)
        reader.setScaledSize(wanted);
    FImage = reader.read();
}
