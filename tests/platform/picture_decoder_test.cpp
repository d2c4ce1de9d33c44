// The picture decoder: the formats stations send are decoded by the one
// decoder their first bytes name, and anything else is still found by content.
#include "core/app_error.h"
#include "platform/images/picture_decoder.h"
#include "tests/support/fresh_process.h"
#include "tests/support/mapped_libraries.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

TEST(PictureDecoderTest, DecodesEachFormatStationsSendAndOthersByContent)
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
        // No signature the decoder knows: the readers are asked in turn.
        {"an icon file, found by content", Encoded(Sample({16, 16}), "ico"), {16, 16}, Qt::red},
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
    const struct {
        const char* Name;
        QByteArray Bytes;
    } rows[] = {
        {"a PNG signature and nothing after it", QByteArray("\x89PNG\r\n\x1a\n", 8)},
        {"a JPEG that breaks off", Encoded(Sample({7, 5}), "jpeg").left(40)},
        {"text beginning like a bitmap", "BMW is not a picture"},
        {"an HTML error page", "<html><body>Not found</body></html>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_THROW(DecodePicture(row.Bytes), EAppError);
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
