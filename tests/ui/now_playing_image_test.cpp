// The On Now picture refresh: the feed's picture on the page and the tile, the
// logo when there is none, and the square that fits the page.
#include "tests/ui/live_fixture.h"

// Each row sets the address and page size, fires the image timer by hand and compares page and
// tile once the fetch has ended. Whatever yields no picture must end in the logo, without a
// message.
TEST_F(LiveTest, OnNowPictureOrTheLogo)
{
    Live.ServeText("/now/red.png", PngPicture(Qt::red, 8, 6), "image/png");
    // Arrives successfully under a picture's name but cannot be decoded, unlike the missing file,
    // which fails as a request.
    Live.ServeText("/now/page.png", "<html><body>Moved</body></html>", "text/html");
    // The form is the parent and deletes the bitmap.
    auto* tile = new TBitmap(Form.get());
    Form->OnNowTileBitmap = tile;
    // The page's size is the test's to choose.
    Form->OnNowPage->SetAlign(TAlignLayout::None);
    const QImage logo = Form->LogoImage->Bitmap()->Image();

    const struct {
        const char* Name;
        QString Address;
        QSizeF Page;
        bool Picture;    // the feed's picture, otherwise the logo
        // The expected square is the page's shorter side less 20: 360 by 191 gives 171, 300 by 500
        // gives 280.
        qreal Side;      // 0: the image keeps its size
    } rows[] = {
        {"a picture, wide page", Live.URL("/now/red.png"), {360, 191}, true, 171},
        {"a picture, tall page", Live.URL("/now/red.png"), {300, 500}, true, 280},
        {"missing (404), square page", Live.URL("/now/missing.png"), {200, 200}, false, 180},
        {"no address", QString(), {360, 191}, false, 0},
        {"not a picture", Live.URL("/now/page.png"), {360, 191}, false, 0},
        {"not a web address", QStringLiteral("file:///etc/passwd"), {360, 191}, false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Form->Playback.SetNowPlayingImageURL(row.Address);
        Form->OnNowPage->SetSize(row.Page.width(), row.Page.height());
        // Deliberately not square, so an untouched size cannot be mistaken for a fitted one; both
        // bitmaps are emptied so that the last row's picture cannot pass for this one's.
        Form->OnNowImage->SetSize(10, 12);
        Form->OnNowImage->FillBitmap()->Clear();
        tile->Clear();
        // Switched on first, so that finding it off afterwards shows that the tick did it.
        Form->ImageTimer->SetEnabled(true);

        Form->ImageTimer->Fire();
        ASSERT_TRUE(PictureArrived());

        EXPECT_FALSE(Form->ImageTimer->Enabled());
        if (row.Picture) {
            EXPECT_EQ(FirstPixel(Form->OnNowImage->FillBitmap()), QColor(Qt::red));
            // The bitmap keeps the feed's own 8 by 6 pixels; only the control around it is
            // resized.
            EXPECT_EQ(Form->OnNowImage->FillBitmap()->Image().size(), QSize(8, 6));
        } else {
            EXPECT_EQ(Form->OnNowImage->FillBitmap()->Image(), logo);
        }
        EXPECT_EQ(tile->Image(), Form->OnNowImage->FillBitmap()->Image());
        const QSizeF expected = row.Side > 0 ? QSizeF(row.Side, row.Side) : QSizeF(10, 12);
        EXPECT_EQ(QSizeF(Form->OnNowImage->Width(), Form->OnNowImage->Height()), expected);
    }
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

// OnNowTileBitmap is left unset here. The address is valid and served, so the absent tile is what
// prevents the request; the timer must still switch itself off and the page keep its image.
TEST_F(LiveTest, OnNowPictureWithoutAnOnNowTileFetchesNothing)
{
    Live.ServeText("/now/red.png", PngPicture(Qt::red), "image/png");
    Form->Playback.SetNowPlayingImageURL(Live.URL("/now/red.png"));
    const QImage before = Form->OnNowImage->FillBitmap()->Image();
    Form->ImageTimer->SetEnabled(true);
    Form->ImageTimer->Fire();
    EXPECT_EQ(Form->Work.PictureFetches.Running(), 0);
    EXPECT_FALSE(Form->ImageTimer->Enabled());
    EXPECT_TRUE(Live.Requests().empty());
    EXPECT_EQ(Form->OnNowImage->FillBitmap()->Image(), before);
}
