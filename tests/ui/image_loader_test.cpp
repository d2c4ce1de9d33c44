// The image loader against local pictures: each address fetched once, the logo
// for "default" and for an answer other than 200, the target left alone when a
// download or a decoding fails (bytes of no picture format read among them),
// the bar's shares, and the end of "Loading...".
#include "tests/support/sanitizer_build.h"
#include "tests/ui/live_fixture.h"

#include <QElapsedTimer>

#include <cmath>

namespace {

// What a target is expected to hold after the run.
enum class Holds { Red, Blue, Logo, Marker };

// A picture declaring 9000 x 9000 pixels (81 million) in a few bytes.
const QByteArray HugePicture = BmpDeclaring(9000, 9000);

QByteArray TruncatedPicture()
{
    QImage noise(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x + y * 53) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "PNG");
    return bytes.left(bytes.size() / 2);
}

}   // namespace

class ImageLoaderTest : public LiveTest {
protected:
    void SetUp() override
    {
        LiveTest::SetUp();
        Form->Loading.SetBar(20);
        // A marker in every target shows whether the loader touched it.
        Marker = QImage(2, 2, QImage::Format_ARGB32);
        Marker.fill(Qt::green);
    }

    TBitmap* Queue(const QString& Text)
    {
        auto* target = new TBitmap(Form.get());
        target->Assign(Marker);
        Form->ImageLoadQueue.Add(Text, target);
        return target;
    }

    bool WaitUntilLoaded(int TimeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return !Form->NoDataMsg->Visible(); }, TimeoutMs) &&
            QTest::qWaitFor([&] { return Form->Work.ImageLoaderThreads.Running() == 0; }, TimeoutMs);
    }

    // The bar just before the last step sets it to 100 (when it hides the message).
    void RecordBarAtTheEnd()
    {
        QObject::connect(Form->NoDataMsg, &TControl::VisibleChanged, Form.get(), [this](bool visible) {
            if (!visible)
                BarBeforeTheEnd = Form->LoadProgress->Value();
        });
    }

    QImage Marker;
    qreal BarBeforeTheEnd = -1;
};

TEST_F(ImageLoaderTest, EachAddressIsFetchedOnceAndFailuresKeepTheTarget)
{
    Live.ServeText("/pics/red.png", PngPicture(Qt::red), "image/png");
    Live.ServeText("/pics/blue.png", PngPicture(Qt::blue), "image/png");
    Live.ServeText("/pics/page.png", "<html><body>Moved</body></html>", "text/html");
    Live.ServeText("/pics/huge.bmp", HugePicture, "image/bmp");
    Live.ServeText("/pics/drawing.svg",
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect width=\"4\" "
                   "height=\"4\" fill=\"red\"/></svg>",
                   "image/svg+xml");
    Live.ServeText("/pics/truncated.png", TruncatedPicture(), "image/png");
    Live.ServeStalled("/pics/stalled.png", 20000);
    // Missing pictures get the fixture's 404.
    LocalServer dead;
    const QString refused = dead.URL("/pics/red.png");
    dead.Stop();
    // A server that never answers is given up on after this.
    Form->NetHTTPClient1.ResponseTimeout = 300;

    const struct {
        const char* Name;
        QString Text;
        Holds Expected;
        bool Advances;   // the bar takes its share for this entry
    } rows[] = {
        {"a picture", Live.URL("/pics/red.png"), Holds::Red, true},
        {"the same address in other capitals", Live.URL("/PICS/RED.PNG"), Holds::Red, true},
        {"no picture of its own", QStringLiteral("default"), Holds::Logo, true},
        {"missing (404)", Live.URL("/pics/missing.png"), Holds::Logo, true},
        {"missing again", Live.URL("/pics/missing.png"), Holds::Logo, true},
        {"unreachable server", refused, Holds::Marker, false},
        {"not a picture", Live.URL("/pics/page.png"), Holds::Marker, false},
        // Never decoded: as for bytes that do not decode, and asked again.
        {"an SVG drawing", Live.URL("/pics/drawing.svg"), Holds::Marker, false},
        {"the SVG drawing again", Live.URL("/pics/drawing.svg"), Holds::Marker, false},
        {"declares 9000 x 9000 pixels", Live.URL("/pics/huge.bmp"), Holds::Marker, false},
        {"truncated", Live.URL("/pics/truncated.png"), Holds::Marker, false},
        {"a server that never answers", Live.URL("/pics/stalled.png"), Holds::Marker, false},
        {"another picture", Live.URL("/pics/blue.png"), Holds::Blue, true},
        {"the first picture again", Live.URL("/pics/red.png"), Holds::Red, true},
        {"default in capitals", QStringLiteral("DEFAULT"), Holds::Logo, true},
    };
    std::vector<TBitmap*> targets;
    int advancing = 0;
    for (const auto& row : rows) {
        targets.push_back(Queue(row.Text));
        advancing += row.Advances ? 1 : 0;
    }
    RecordBarAtTheEnd();

    QElapsedTimer clock;
    clock.start();
    Form->ProcessImageList();
    // The loader runs beside the window.
    EXPECT_TRUE(Form->NoDataMsg->Visible());
    ASSERT_TRUE(WaitUntilLoaded());
    EXPECT_LT(clock.elapsed(), 5000 * SanitizerSlowdown);

    const QImage logo = Form->LogoImage->Bitmap()->Image();
    ASSERT_FALSE(logo.isNull());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(rows[i].Name);
        switch (rows[i].Expected) {
        case Holds::Red:
            EXPECT_EQ(FirstPixel(targets[i]), QColor(Qt::red));
            break;
        case Holds::Blue:
            EXPECT_EQ(FirstPixel(targets[i]), QColor(Qt::blue));
            break;
        case Holds::Logo:
            EXPECT_EQ(targets[i]->Image(), logo);
            break;
        case Holds::Marker:
            EXPECT_EQ(targets[i]->Image(), Marker);
            break;
        }
    }
    EXPECT_EQ(Live.CountRequests("/pics/red.png"), 1);
    EXPECT_EQ(Live.CountRequests("/PICS/RED.PNG"), 0);
    EXPECT_EQ(Live.CountRequests("/pics/missing.png"), 2);
    EXPECT_EQ(Live.CountRequests("/pics/blue.png"), 1);
    EXPECT_EQ(Live.CountRequests("/pics/huge.bmp"), 1);
    EXPECT_EQ(Live.CountRequests("/pics/drawing.svg"), 2);
    EXPECT_NEAR(BarBeforeTheEnd, 20 + advancing * 75.0 / std::size(rows), 1e-3);

    // The last step.
    EXPECT_EQ(Form->LoadProgress->Value(), 100);
    EXPECT_FALSE(Form->NoDataMsg->Visible());
    EXPECT_TRUE(Form->MenuPage->Visible());
    EXPECT_EQ(Form->ImageLoadQueue.Count(), 0);
    EXPECT_TRUE(Form->MetaDataTimer->Enabled());
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

TEST_F(ImageLoaderTest, BarTakesAShareForEachPictureAndTheRestAtTheEnd)
{
    const struct {
        const char* Name;
        bool FailInTheMiddle;
        std::vector<qreal> BarAtEachDownload;
        qreal BarBeforeTheEnd;
    } rows[] = {
        {"three pictures", false, {20, 45, 70}, 95},
        {"the middle one unreachable", true, {20, 45}, 70},
    };
    LocalServer dead;
    const QString refused = dead.URL("/gone.png");
    dead.Stop();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Form = NewForm();
        Form->StartupTimer->SetEnabled(false);
        Form->Loading.SetBar(20);
        BarBeforeTheEnd = -1;
        RecordBarAtTheEnd();

        std::vector<std::unique_ptr<PictureGate>> gates;
        // The bar as each downloaded picture is put in place (just before its share).
        std::vector<qreal> barAtEachPicture;
        const std::string prefix = row.FailInTheMiddle ? "/failing/" : "/all/";
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && row.FailInTheMiddle) {
                Queue(refused);
                continue;
            }
            const std::string path = prefix + std::to_string(i) + ".png";
            gates.push_back(std::make_unique<PictureGate>(Live, path, PngPicture(Qt::red)));
            TBitmap* target = Queue(Live.URL(path));
            QObject::connect(target, &TBitmap::Changed, Form.get(),
                             [&] { barAtEachPicture.push_back(Form->LoadProgress->Value()); });
        }

        Form->ProcessImageList();
        // The pictures are asked for at once, on connections of their own.
        for (const auto& gate : gates)
            ASSERT_TRUE(QTest::qWaitFor([&] { return gate->Requested(); }, 5000));
        // The later ones arrive first: nothing is put in place before the first.
        for (std::size_t i = gates.size(); i-- > 1;)
            gates[i]->Release();
        EXPECT_FALSE(QTest::qWaitFor([&] { return !barAtEachPicture.empty(); }, 500));
        EXPECT_EQ(Form->LoadProgress->Value(), 20);
        gates[0]->Release();
        ASSERT_TRUE(WaitUntilLoaded());
        // Each picture in queue order, the earlier entries' steps done.
        EXPECT_EQ(barAtEachPicture, row.BarAtEachDownload);
        EXPECT_EQ(BarBeforeTheEnd, row.BarBeforeTheEnd);
        EXPECT_EQ(Form->LoadProgress->Value(), 100);
    }
}

TEST_F(ImageLoaderTest, PicturesAreKeptAtNoMorePixelsThanTheirTargetsShow)
{
    Live.ServeText("/pics/shared.png", PngPicture(Qt::red, 1000, 1000), "image/png");
    Live.ServeText("/pics/scaled.png", PngPicture(Qt::blue, 1000, 1000), "image/png");
    Live.ServeText("/pics/loose.png", PngPicture(Qt::red, 3000, 1500), "image/png");
    Live.ServeText("/pics/small.png", PngPicture(Qt::blue, 20, 20), "image/png");
    // One address on a page tile (70 % of its cell) and an advert tile (95 %):
    // decoded once, at the larger, and copied to the smaller.
    Form->Station.IconsURL = Live.URL("/pics/");
    Form->Station.AdvertsURL = Live.URL("/pics/");
    auto* page = new TLayout(Form->Layout3);
    TBitmap* pageTile = Form->AddMenuTile(page, QStringLiteral("Page"), QStringLiteral("shared.png"), QString());
    TBitmap* advertTile = Form->AddMenuTile(nullptr, QString(), QStringLiteral("SHARED.PNG"), QString());
    // A picture drawn at twice its size, as a larger window draws a show block.
    auto* block = new TRectangle(Form->Layout3);
    block->SetScale(QPointF(2, 2));
    auto* strip = new TRectangle(block);
    strip->SetBoundsRect(QRectF(0, 0, 50, 30));
    Form->ImageLoadQueue.Add(Live.URL("/pics/scaled.png"), strip->FillBitmap());
    // A bitmap that no shape paints: bounded by the window.
    TBitmap* loose = Queue(Live.URL("/pics/loose.png"));
    // Never enlarged.
    TBitmap* small = Queue(Live.URL("/pics/small.png"));

    const qreal ratio = Form->devicePixelRatioF();
    const auto pixels = [ratio](const TControl* Shape) {
        const QPointF scale = Shape->AbsoluteScale();
        return QSize(int(std::ceil(Shape->Width() * scale.x() * ratio)),
                     int(std::ceil(Shape->Height() * scale.y() * ratio)));
    };
    const QSize advertShown = pixels(qobject_cast<TControl*>(advertTile->parent()));
    ASSERT_GT(advertShown.width(), pixels(qobject_cast<TControl*>(pageTile->parent())).width());
    const int windowSide = int(std::ceil(std::max(Form->width(), Form->height()) * ratio));

    Form->ProcessImageList();
    ASSERT_TRUE(WaitUntilLoaded());
    EXPECT_EQ(Live.CountRequests("/pics/shared.png"), 1);
    // Square pictures on square tiles: exactly the tile's pixels, the same for both.
    EXPECT_EQ(advertTile->Image().size(), advertShown);
    EXPECT_EQ(pageTile->Image(), advertTile->Image());
    EXPECT_EQ(FirstPixel(pageTile), QColor(Qt::red));
    // 50 x 30 at a scale of 2: a square picture covers 100 x 60, keeping its proportions.
    const int stripSide = int(std::ceil(100 * ratio));
    EXPECT_EQ(strip->FillBitmap()->Image().size(), QSize(stripSide, stripSide));
    EXPECT_EQ(FirstPixel(strip->FillBitmap()), QColor(Qt::blue));
    EXPECT_EQ(loose->Image().size(), QSize(2 * windowSide, windowSide));
    EXPECT_EQ(small->Image().size(), QSize(20, 20));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

TEST_F(ImageLoaderTest, EmptyQueueEndsLoadingAtOnce)
{
    Form->ProcessImageList();
    ASSERT_TRUE(WaitUntilLoaded(2000));
    EXPECT_EQ(Form->LoadProgress->Value(), 100);
    EXPECT_TRUE(Form->MenuPage->Visible());
    EXPECT_TRUE(Live.Requests().empty());
    // The window was laid out: the On Now image is square again.
    EXPECT_EQ(Form->OnNowImage->Width(), Form->OnNowImage->Height());
}

TEST_F(ImageLoaderTest, WindowThatGoesDuringLoadingWaitsForTheLoader)
{
    Live.ServeStalled("/pics/stalled.png", 20000);
    Form->NetHTTPClient1.ResponseTimeout = 1000;
    Queue(Live.URL("/pics/stalled.png"));
    Queue(Live.URL("/pics/stalled.png"));
    Form->ProcessImageList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Live.CountRequests("/pics/stalled.png") == 1; }, 5000));

    QElapsedTimer clock;
    clock.start();
    Form->close();
    // The loader stopped after the download it was in; the last step never ran.
    EXPECT_EQ(Form->Work.ImageLoaderThreads.Running(), 0);
    EXPECT_TRUE(Form->NoDataMsg->Visible());
    EXPECT_FALSE(Form->MetaDataTimer->Enabled());
    Form.reset();
    EXPECT_LT(clock.elapsed(), 3000 * SanitizerSlowdown);
    EXPECT_EQ(Live.CountRequests("/pics/stalled.png"), 1);
    EXPECT_TRUE(Errors.Messages.isEmpty());
}

TEST_F(ImageLoaderTest, ReloadLoadsThePicturesAndShowsTheMenuAndTheLine)
{
    Server.ServeText("/livedata/icons/now.png", PngPicture(Qt::blue), "image/png");
    ServeNowPlaying(NowPlayingDocument("Song A", ""));
    ServeConfig("<radioplayer><config><stream>" + Server.URL("/stream.mp3").toUtf8() + "</stream><metadata>" +
                Live.URL("/nowplaying.xml").toUtf8() +
                "</metadata><icons>livedata/icons/</icons></config>"
                "<photo><visible>true</visible><icon>now.png</icon><title>On Now</title></photo>"
                "<HTML><visible>true</visible><title>Web</title><source>http://127.0.0.1:9/</source></HTML>"
                "</radioplayer>");
    RunStartup();
    ASSERT_TRUE(WaitUntilLoaded());
    ASSERT_TRUE(Form->OnNowTileBitmap);
    EXPECT_EQ(FirstPixel(Form->OnNowTileBitmap), QColor(Qt::blue));
    EXPECT_TRUE(Form->MenuPage->Visible());
    EXPECT_EQ(Form->LoadProgress->Value(), 100);
    // Whichever comes last, the playing step or the loader's end, polls the feed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->MetaData->Text() == QStringLiteral("Song A"); }, 20000));
    EXPECT_TRUE(Form->MetaDataTimer->Enabled());
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}
