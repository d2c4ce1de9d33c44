// The picture decoder: the formats stations send are decoded by the one
// decoder their first bytes name, turned upright as a JPEG's EXIF says, and
// anything else is refused without a decoder being asked.
#include "core/app_error.h"
#include "platform/images/picture_decoder.h"
#include "tests/support/file_open_watch.h"
#include "tests/support/fresh_process.h"
#include "tests/support/mapped_libraries.h"
#include "tests/support/picture_bytes.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QByteArray Encoded(const QImage& Picture, const char* Format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, Format);
    if (!writer.write(Picture))
        ADD_FAILURE() << "cannot write " << Format << ": " << writer.errorString().toStdString();
    return bytes;
}

QImage Sample(QSize Size)
{
    QImage picture(Size, QImage::Format_RGB32);
    picture.fill(Qt::red);
    return picture;
}

// A white 1 x 1 GIF (Qt reads GIF but cannot write it).
QByteArray SmallGif()
{
    return QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs=");
}

// Left half red, right half blue, as a camera stores it.
QImage Halves(QSize Size)
{
    QImage picture(Size, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < Size.height(); ++y)
        for (int x = 0; x < Size.width() / 2; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    return picture;
}

bool IsNear(QColor Pixel, QColor Colour)
{
    return std::abs(Pixel.red() - Colour.red()) <= 12 && std::abs(Pixel.green() - Colour.green()) <= 12 &&
           std::abs(Pixel.blue() - Colour.blue()) <= 12;
}

// The image plug-ins mapped into this process.
QStringList MappedImagePlugins()
{
    QStringList plugins;
    for (const QString& path : MappedLibraries({"libq"})) {
        const qsizetype at = path.indexOf(QLatin1String("/imageformats/"));
        if (at >= 0)
            plugins.append(path.mid(at + 14));
    }
    return plugins;
}

}   // namespace

TEST(PictureDecoderTest, DecodesEachFormatStationsSend)
{
    const struct {
        const char* Name;
        QByteArray Bytes;
        QSize Size;
        QColor Colour;
    } rows[] = {
        {"PNG", Encoded(Sample({7, 5}), "png"), {7, 5}, Qt::red},
        {"JPEG", Encoded(Sample({7, 5}), "jpeg"), {7, 5}, Qt::red},
        {"GIF", SmallGif(), {1, 1}, Qt::white},
        {"WebP", Encoded(Sample({7, 5}), "webp"), {7, 5}, Qt::red},
        {"BMP", Encoded(Sample({7, 5}), "bmp"), {7, 5}, Qt::red},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ASSERT_FALSE(row.Bytes.isEmpty());
        QImage picture;
        EXPECT_NO_THROW(picture = DecodePicture(row.Bytes));
        EXPECT_EQ(picture.size(), row.Size);
        if (!picture.isNull()) {
            // JPEG is lossy: near the colour, not on it.
            const QColor pixel(picture.pixel(0, 0));
            EXPECT_NEAR(pixel.red(), row.Colour.red(), 8);
            EXPECT_NEAR(pixel.green(), row.Colour.green(), 8);
            EXPECT_NEAR(pixel.blue(), row.Colour.blue(), 8);
        }
    }
}

TEST(PictureDecoderTest, BytesThatAreNoPictureAreRefusedWhateverTheyBeginWith)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A real picture for the SVG to show: a renderer that followed the link would open it.
    const QString decoy = folder.filePath(QStringLiteral("decoy.png"));
    Sample({8, 8}).save(decoy, "PNG");
    FileOpenWatch opens(decoy);
    ASSERT_TRUE(opens.Watching());

    const struct {
        const char* Name;
        QByteArray Bytes;
        // Of no format read, rather than a picture of one that does not decode.
        bool FormatRefused;
        const char* Says = nullptr;
    } rows[] = {
        {"a PNG signature and nothing after it", QByteArray("\x89PNG\r\n\x1a\n", 8), false},
        {"a JPEG that breaks off", Encoded(Sample({7, 5}), "jpeg").left(40), false},
        {"text beginning like a bitmap", "BMW is not a picture", false},
        // Refused before a pixel is decoded, by the size it declares.
        {"a bitmap declaring 6000 x 6000 pixels", BmpDeclaring(6000, 6000), false, "too large"},
        {"a bitmap declaring 20000 x 20 pixels", BmpDeclaring(20000, 20), false, "too large"},
        {"an HTML error page", "<html><body>Not found</body></html>", true},
        {"an SVG drawing showing a local file", SvgShowing(decoy.toUtf8()), true},
        {"an icon file, which Qt could read", Encoded(Sample({16, 16}), "ico"), true},
        {"a portable pixmap declaring 60000 x 60000 pixels", "P6\n60000 60000\n255\n" + QByteArray(64, '\x7f'), true},
        {"nothing", QByteArray(), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        try {
            DecodePicture(row.Bytes, QSize(64, 64));
            ADD_FAILURE() << "decoded";
        } catch (const EPictureFormatRefused&) {
            EXPECT_TRUE(row.FormatRefused) << "refused as no picture of the formats read";
        } catch (const EAppError& error) {
            EXPECT_FALSE(row.FormatRefused) << "handed to a decoder";
            if (row.Says) {
                EXPECT_TRUE(error.Message().contains(QLatin1String(row.Says))) << error.Message().toStdString();
            }
        }
    }
    EXPECT_FALSE(opens.Opened()) << "something opened the file the SVG names";
}

// A photo taken on its side comes out upright, and the size it is shown at
// applies to the upright picture: turned, a tall picture shown wide still
// covers its place.
TEST(PictureDecoderTest, AJpegIsTurnedUprightAsItsExifSays)
{
    const QByteArray stored = Encoded(Halves({32, 16}), "jpeg");
    const struct {
        const char* Name;
        int Orientation;
        QSize ShownAt;
        QSize Size;
        // Where the stored picture's left (red) half ends up.
        QPoint Red;
        QPoint Blue;
    } rows[] = {
        {"upright", 1, {}, {32, 16}, {4, 8}, {28, 8}},
        {"half round", 3, {}, {32, 16}, {28, 8}, {4, 8}},
        {"a quarter clockwise", 6, {}, {16, 32}, {8, 4}, {8, 28}},
        {"a quarter counter-clockwise", 8, {}, {16, 32}, {8, 28}, {8, 4}},
        // Upright 16 x 32 covering 8 x 4 is 8 x 16; the stored picture
        // scaled to cover 8 x 4 would be 8 x 4, and upright 4 x 8.
        {"a quarter clockwise, shown smaller and wide", 6, {8, 4}, {8, 16}, {4, 2}, {4, 14}},
        {"upright, shown smaller and wide", 1, {8, 4}, {8, 4}, {1, 2}, {7, 2}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const QByteArray bytes = WithExifOrientation(stored, row.Orientation);
        ASSERT_FALSE(bytes.isEmpty());
        QImage picture;
        ASSERT_NO_THROW(picture = DecodePicture(bytes, row.ShownAt));
        EXPECT_EQ(picture.size(), row.Size);
        EXPECT_TRUE(IsNear(picture.pixelColor(row.Red), Qt::red)) << picture.pixelColor(row.Red).name().toStdString();
        EXPECT_TRUE(IsNear(picture.pixelColor(row.Blue), Qt::blue))
            << picture.pixelColor(row.Blue).name().toStdString();
    }
}

// A red 7 x 5 PNG, made without Qt: an image writer would load every plug-in.
QByteArray PngWithoutQt()
{
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAcAAAAFCAIAAAAG+GGPAAAAEklEQVR4nGP4z8CAibAIUUUUAKEvIt57lX2fAAAAAElFTkSuQmCC");
}

// Runs only in the fresh process the test below starts (which names the JPEG
// file it wrote): a process that has read or written other pictures before
// cannot tell what these load.
TEST(PictureDecoderTest, DISABLED_InFreshProcessOnlyTheFormatsMetLoadAPlugin)
{
    EXPECT_EQ(MappedImagePlugins().join(' ').toStdString(), "") << "before any picture";
    EXPECT_EQ(DecodePicture(PngWithoutQt()).size(), QSize(7, 5));
    EXPECT_EQ(MappedImagePlugins().join(' ').toStdString(), "") << "after a PNG, which Qt reads itself";
    EXPECT_THROW(DecodePicture("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>"),
                 EPictureFormatRefused);
    EXPECT_EQ(MappedImagePlugins().join(' ').toStdString(), "") << "after an SVG drawing";

    QFile jpegFile(qEnvironmentVariable("TOLVANE_TEST_JPEG"));
    ASSERT_TRUE(jpegFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(DecodePicture(jpegFile.readAll()).size(), QSize(7, 5));
    EXPECT_EQ(MappedImagePlugins().join(' ').toStdString(), "libqjpeg.so") << "after a JPEG";
}

TEST(PictureDecoderTest, APictureLoadsOnlyTheDecoderOfItsFormat)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile jpegFile(folder.filePath(QStringLiteral("red.jpg")));
    ASSERT_TRUE(jpegFile.open(QIODevice::WriteOnly));
    jpegFile.write(Encoded(Sample({7, 5}), "jpeg"));
    jpegFile.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TOLVANE_TEST_JPEG"), jpegFile.fileName());
    RunDisabledTestInFreshProcess("PictureDecoderTest.DISABLED_InFreshProcessOnlyTheFormatsMetLoadAPlugin", environment,
                                  60000);
}
