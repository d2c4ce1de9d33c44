// A picture of the design is decoded at the pixels its control shows, when it
// is first read, and decoded again (larger) when the control grows.
#include "ui/toolkit/image.h"
#include "ui/toolkit/shapes.h"

#include <QImageReader>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

QSize DevicePixels(const QWidget& Control, QSize Size)
{
    const qreal ratio = Control.devicePixelRatioF();
    return QSize(int(std::ceil(Size.width() * ratio)), int(std::ceil(Size.height() * ratio)));
}

}   // namespace

TEST(DesignPictureTest, IsDecodedAtThePixelsItsControlPaints)
{
    enum class Control { Image, StretchedFill, TiledFill };
    const struct {
        const char* Name;
        Control Kind;
        const char* File;
        QSize ControlSize;
        QSize Expected;   // in device pixels at a pixel ratio of 1
    } rows[] = {
        {"a square symbol in a taller box keeps its proportions", Control::Image, "stop.png", {40, 48}, {40, 40}},
        {"a wide logo fills the height of a wide box", Control::Image, "logo-header.png", {360, 100}, {176, 100}},
        {"a picture smaller than its box keeps its own size", Control::Image, "home.png", {2000, 2000}, {92, 89}},
        {"a stretched fill covers its shape", Control::StretchedFill, "logo-square.png", {360, 191}, {360, 360}},
        {"a tiled fill shows the file's own pixels", Control::TiledFill, "logo-square.png", {50, 50}, {400, 400}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        std::unique_ptr<QWidget> control;
        TBitmap* bitmap = nullptr;
        if (row.Kind == Control::Image) {
            auto* image = new TImage;
            bitmap = image->Bitmap();
            control.reset(image);
        } else {
            auto* shape = new TRectangle;
            shape->SetFillKind(TBrushKind::Bitmap);
            shape->SetFillWrapMode(row.Kind == Control::StretchedFill ? TWrapMode::TileStretch : TWrapMode::Tile);
            bitmap = shape->FillBitmap();
            control.reset(shape);
        }
        control->resize(row.ControlSize);
        bitmap->AssignDesignPicture(QStringLiteral(":/assets/") + QLatin1String(row.File));
        const QSize fileSize = QImageReader(QStringLiteral(":/assets/") + QLatin1String(row.File)).size();
        const QSize expected = row.Kind == Control::TiledFill ? row.Expected
                                                              : DevicePixels(*control, row.Expected).boundedTo(fileSize);
        EXPECT_EQ(bitmap->Image().size(), expected);
        EXPECT_FALSE(bitmap->IsEmpty());
    }
}

TEST(DesignPictureTest, GrowsWithItsControlAndKeepsTheLargerPicture)
{
    TImage image;
    image.resize(40, 48);
    image.Bitmap()->AssignDesignPicture(QStringLiteral(":/assets/stop.png"));
    EXPECT_EQ(image.Bitmap()->Image().size(), DevicePixels(image, {40, 40}));

    // A step of a few pixels shows the picture it has; a larger one decodes anew.
    image.resize(48, 56);
    EXPECT_EQ(image.Bitmap()->Image().size(), DevicePixels(image, {40, 40}));
    image.resize(120, 100);
    EXPECT_EQ(image.Bitmap()->Image().size(), DevicePixels(image, {100, 100}));

    // Smaller again: the sharper picture stays rather than being decoded anew.
    image.resize(20, 20);
    EXPECT_EQ(image.Bitmap()->Image().size(), DevicePixels(image, {100, 100}));

    // Never more pixels than the file has.
    image.resize(3000, 3000);
    EXPECT_EQ(image.Bitmap()->Image().size(), QSize(1000, 1000));

    // A picture assigned outright is kept as it is, whatever the control's size.
    image.Bitmap()->Assign(QImage(8, 6, QImage::Format_ARGB32));
    image.resize(400, 400);
    EXPECT_EQ(image.Bitmap()->Image().size(), QSize(8, 6));
}
