// The menu's tiles: what the builder makes for each kind, the cell size it
// gives the grid, and what a tap on each kind does.
#include "tests/ui/menu_fixture.h"
#include "tests/ui/url_capture.h"

namespace {

// These match the two addresses that MenuTest::SetUp gives the form. The expected queue text is
// the address with the file name put straight after it, so the closing slash matters.
const QString Icons = QStringLiteral("http://127.0.0.1:9/icons/");
const QString Adverts = QStringLiteral("http://127.0.0.1:9/adverts/");

}  // namespace

// The rows add to one menu and nothing is cleared between them, so the expected tags, grid cells
// and queue indexes depend on the row order. A page or link row put in the middle shifts the tags
// of the later rows of its kind.
TEST_F(MenuTest, EachKindOfTileGetsItsTagPictureCaptionAndQueueEntry)
{
    // Four cells share the width less 20: 340 / 4 = 85. The sizes checked below are fractions of
    // this value.
    const qreal cell = (360 - 20) / 4.0;
    const struct {
        const char* Name;
        TLayout* Page;
        const char* Title;
        const char* Icon;
        const char* Link;
        // A page tile carries its index in MenuPages, here 0 and 1. A link tile carries its index
        // in MenuLinks, plus 1000 if it has a page and plus 2000 if it has none, so the second
        // link, an external one, gets 2001. A tile with neither page nor link gets 999.
        int Tag;
        // A tile without an icon is queued too, with "default" in place of an address. The file of
        // a picture tile is looked up under the adverts address, not under the icons.
        QString Queued;
        bool PictureTile;
    } rows[] = {
        {"page tile", Form->ContactsPage, "Contact Us", "contacts.png", "", 0, Icons + "contacts.png", false},
        {"second page tile, no icon", Form->OnNowPage, "On Now", "", "", 1, "default", false},
        {"in-app link", Form->HTMLPage, "Blog", "blog.png", "https://example.org/blog", 1000, Icons + "blog.png",
         false},
        {"external link, no caption", nullptr, "", "web.png", "https://example.org/", 2001, Icons + "web.png",
         false},
        {"picture tile", nullptr, "", "cafe.png", "", 999, Adverts + "cafe.png", true},
        {"picture tile, no icon", nullptr, "", "", "", 999, "default", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Read before the call: the number of tiles already there is the index of the new one,
        // both in the menu and in the load queue.
        const int index = Form->MenuPage->Controls().size();
        TBitmap* bitmap = Form->AddMenuTile(row.Page, QString::fromUtf8(row.Title), QString::fromUtf8(row.Icon),
                                            QString::fromUtf8(row.Link));
        TRectangle* tile = Tile(index);
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile, Form->MenuPage->Controls().last());
        EXPECT_EQ(tile->Tag(), row.Tag);
        EXPECT_TRUE(tile->HitTest());
        EXPECT_EQ(tile->FillKind(), TBrushKind::None);
        EXPECT_EQ(tile->StrokeKind(), TBrushKind::None);
        EXPECT_EQ(tile->Padding(), TBounds{});
        // The grid put it into the next cell.
        EXPECT_EQ(tile->BoundsRect().size(), QSizeF(cell, cell));
        // Four tiles fill a row, so index 4 is back at x = 0 and index 5 lies at 85.
        EXPECT_DOUBLE_EQ(tile->Position().x(), cell * (index % 4));

        TRectangle* picture = PictureOf(tile);
        ASSERT_TRUE(picture);
        // The returned pointer is the picture's own fill bitmap, and the queue entry checked below
        // holds the same pointer. A picture loaded into the entry's bitmap is therefore the one
        // the tile paints.
        EXPECT_EQ(bitmap, picture->FillBitmap());
        EXPECT_EQ(picture->FillKind(), TBrushKind::Bitmap);
        EXPECT_EQ(picture->FillWrapMode(), TWrapMode::TileStretch);
        EXPECT_EQ(picture->StrokeKind(), TBrushKind::None);
        // The picture covers most of the tile. If it took input itself, a press there would not
        // get through to the tile, which holds the handlers.
        EXPECT_FALSE(picture->HitTest());
        // Building a tile only queues its picture, so the bitmap has no content yet.
        EXPECT_TRUE(bitmap->IsEmpty());
        // Both pairs centre the picture, as the share plus twice the offset is 1. In a cell of 85
        // that is 59.5 wide at 12.75, or 80.75 wide at 2.125 for a picture tile.
        const qreal share = row.PictureTile ? 0.95 : 0.7;
        const qreal offset = row.PictureTile ? 0.025 : 0.15;
        EXPECT_NEAR(picture->Width(), share * cell, 1e-9);
        EXPECT_NEAR(picture->Height(), share * cell, 1e-9);
        EXPECT_NEAR(picture->Position().x(), offset * cell, 1e-9);
        EXPECT_NEAR(picture->Position().y(), offset * cell, 1e-9);
        // Only icons have rounded corners, with a radius of 17 in a cell of 85; a picture tile
        // stays square.
        EXPECT_NEAR(picture->XRadius(), row.PictureTile ? 0 : 0.2 * cell, 1e-9);
        EXPECT_NEAR(picture->YRadius(), row.PictureTile ? 0 : 0.2 * cell, 1e-9);

        ASSERT_EQ(Form->ImageLoadQueue.Count(), index + 1);
        EXPECT_EQ(Form->ImageLoadQueue.Strings(index), row.Queued);
        EXPECT_EQ(Form->ImageLoadQueue.Objects(index), bitmap);

        TLabel* caption = CaptionOf(tile);
        // Without a title the builder adds no bar at all, so the picture is the only child and
        // CaptionOf returns null. The row must end here because the checks below use the caption.
        if (QString::fromUtf8(row.Title).isEmpty()) {
            EXPECT_EQ(tile->Controls().size(), 1);
            continue;
        }
        ASSERT_TRUE(caption);
        // The fixture finds the parts by position: the picture is the tile's first child, the bar
        // its second and the label the bar's first. PictureOf and CaptionOf fail if the builder
        // adds them in another order.
        auto* bar = qobject_cast<TRectangle*>(caption->parentWidget());
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->Align(), TAlignLayout::Bottom);
        EXPECT_NEAR(bar->Height(), 0.15 * cell, 1e-9);
        // In a cell of 85 the bar is 12.75 high and starts at 72.25. An icon ends at the same
        // height, 12.75 + 59.5 = 72.25, so the caption does not cover it.
        EXPECT_NEAR(bar->Position().y(), cell - 0.15 * cell, 1e-9);
        EXPECT_EQ(bar->FillKind(), TBrushKind::Solid);
        EXPECT_EQ(bar->FillColor(), 0x00FFFFFFu);
        EXPECT_EQ(bar->StrokeKind(), TBrushKind::None);
        EXPECT_FALSE(bar->HitTest());
        EXPECT_EQ(caption->Text(), QString::fromUtf8(row.Title));
        EXPECT_EQ(caption->Align(), TAlignLayout::Client);
        // A padding of 17 on both sides leaves 51 of the 85 for the text.
        EXPECT_NEAR(caption->Padding().Left, 0.2 * cell, 1e-9);
        EXPECT_NEAR(caption->Padding().Right, 0.2 * cell, 1e-9);
        // Only the font family and style still come from the control's style. Size and colour are
        // left out of the set so that the values given in TextSettings take effect.
        EXPECT_EQ(caption->StyledSettings(), TStyledSettings(ssFamily | ssStyle));
        EXPECT_EQ(caption->TextSettings().FontSize, 10);
        EXPECT_EQ(caption->TextSettings().FontColor, TAlphaColors::Black);
        EXPECT_EQ(caption->TextSettings().HorzAlign, TTextAlign::Center);
        EXPECT_EQ(caption->TextSettings().VertAlign, TTextAlign::Center);
        EXPECT_FALSE(caption->TextSettings().WordWrap);
        EXPECT_FALSE(caption->HitTest());
    }
    // Pages by title and page; both kinds of link share one list.
    ASSERT_EQ(Form->MenuPages.Count(), 2);
    EXPECT_EQ(Form->MenuPages.Strings(0), QStringLiteral("Contact Us"));
    EXPECT_EQ(Form->MenuPages.Objects(0), Form->ContactsPage);
    EXPECT_EQ(Form->MenuPages.Objects(1), Form->OnNowPage);
    ASSERT_EQ(Form->MenuLinks.Count(), 2);
    EXPECT_EQ(Form->MenuLinks.Strings(0), QStringLiteral("https://example.org/blog"));
    EXPECT_EQ(Form->MenuLinks.Strings(1), QStringLiteral("https://example.org/"));
}

TEST_F(MenuTest, EveryTileSizesEveryCellFromTheWindowOfTheMoment)
{
    const struct {
        int Width;
        int Height;
        // The width less 20 is divided by 8 if the window is at least 600 wide and not higher than
        // wide, otherwise by 4. So 600 x 600 gives 580 / 8 = 72.5, one more unit of height gives
        // 580 / 4 = 145, and 599 x 400 stays at four columns with 144.75.
        qreal Cell;
        // The larger font depends on the width alone: 600 x 601 has it with four columns too.
        qreal FontSize;
    } rows[] = {
        {360, 591, 85, 10},
        {599, 400, 144.75, 10},
        {600, 600, 72.5, 12},
        {600, 601, 145, 12},
        {900, 600, 110, 12},
    };
    QList<TRectangle*> tiles;
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.Width << " x " << row.Height);
        // The client size (a framed window: window_resize_test.cpp).
        Form->SetClientSize(row.Width, row.Height);
        // The window size is read when a tile is added, so the resize has to come first.
        Form->AddMenuTile(Form->ContactsPage, QStringLiteral("Contacts"), QString(), QString());
        // The menu starts empty, so the length of the list before the append is the index of the
        // tile just added.
        tiles.append(Tile(tiles.size()));
        EXPECT_EQ(Form->MenuPage->ItemWidth(), row.Cell);
        EXPECT_EQ(Form->MenuPage->ItemHeight(), row.Cell);
        EXPECT_EQ(CaptionOf(tiles.last())->TextSettings().FontSize, row.FontSize);
        EXPECT_NEAR(PictureOf(tiles.last())->Width(), 0.7 * row.Cell, 1e-9);
        // All cells take the latest size; earlier pictures keep theirs.
        for (TRectangle* tile : tiles)
            EXPECT_EQ(tile->Width(), row.Cell);
        // The first picture was sized for a cell of 85 and stays 59.5 wide, even in the last row,
        // where its cell is 110.
        EXPECT_NEAR(PictureOf(tiles.first())->Width(), 0.7 * 85, 1e-9);
    }
}

TEST_F(MenuTest, APageSlidesInFromTheRightEdgeEachTimeItIsShown)
{
    // The width is set before the tiles are added because the builder takes it as the start value
    // of the animation.
    Form->SetClientSize(420, 591);
    Form->AddMenuTile(Form->ContactsPage, QStringLiteral("Contacts"), QString(), QString());
    Form->AddMenuTile(Form->ContactsPage, QStringLiteral("Again"), QString(), QString());
    const QList<TFloatAnimation*> animations =
        Form->ContactsPage->findChildren<TFloatAnimation*>(Qt::FindDirectChildrenOnly);
    // Two tiles that lead to the same page each add an animation of the same property to it.
    ASSERT_EQ(animations.size(), 2);  // one per tile of the page
    for (const TFloatAnimation* animation : animations) {
        EXPECT_EQ(animation->PropertyName, QStringLiteral("Position.X"));
        EXPECT_EQ(animation->StartValue, 420);
        EXPECT_EQ(animation->StopValue, 0);
        EXPECT_EQ(animation->Duration, 0.2);
        EXPECT_EQ(animation->AnimationType, TAnimationType::In);
        EXPECT_EQ(animation->Interpolation, TInterpolationType::Linear);
        // The animation starts by itself when the page becomes visible, so the code that shows a
        // page only has to set its visibility.
        EXPECT_EQ(animation->Trigger, QStringLiteral("IsVisible=true"));
        EXPECT_EQ(animation->TriggerInverse, QStringLiteral("IsVisible=false"));
    }
    // Tiles without a page add none.
    Form->AddMenuTile(nullptr, QString(), QString(), QStringLiteral("https://example.org/"));
    EXPECT_EQ(Form->HTMLPage->findChildren<TFloatAnimation*>().size(), 0);

    Form->ContactsPage->SetVisible(true);
    EXPECT_TRUE(animations[0]->Running());
    EXPECT_GT(Form->ContactsPage->Position().x(), 0);
    WaitUntilInPlace(Form->ContactsPage);
}

TEST_F(MenuTest, ATapOnEachKindOfTile)
{
    // Records the addresses that the tiles hand to the desktop, so that the rows can compare them.
    UrlCapture desktop;
    Form->AddMenuTile(Form->ContactsPage, QStringLiteral("Contacts"), QString(), QString());
    Form->AddMenuTile(Form->HTMLPage, QStringLiteral("Blog"), QString(), QStringLiteral("https://example.org/blog"));
    Form->AddMenuTile(nullptr, QStringLiteral("Web"), QString(), QStringLiteral("https://example.org/a b"));
    Form->AddMenuTile(nullptr, QString(), QStringLiteral("cafe.png"), QString());
    Form->AddMenuTile(nullptr, QString(), QString(), QStringLiteral("ftp://example.org/file"));
    Form->AddMenuTile(Form->HTMLPage, QStringLiteral("Odd"), QString(), QStringLiteral("file:///etc/passwd"));

    const struct {
        const char* Name;
        // The index follows the order of the AddMenuTile calls above.
        int Tile;
        TLayout* Shown;  // null: the menu stays
        QString BrowserURL;
        QStringList Opened;
    } rows[] = {
        {"page tile shows its page", 0, Form->ContactsPage, "about:blank", {}},
        {"in-app link shows the web page", 1, Form->HTMLPage, "https://example.org/blog", {}},
        {"external link goes to the desktop, unchanged", 2, nullptr, "about:blank", {"https://example.org/a b"}},
        {"picture tile does nothing", 3, nullptr, "about:blank", {}},
        {"an external link of another scheme is dropped", 4, nullptr, "about:blank", {}},
        {"an in-app link of another scheme is not loaded", 5, Form->HTMLPage, "about:blank", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Puts the menu back and returns the browser to the blank page. Without it the address of
        // the blog row would still be there in the rows that expect "about:blank".
        Form->MenuButtonClick(nullptr);
        // Any value other than 0 would do: it makes the reset by the tap visible.
        Form->LogoTapCount = 3;
        desktop.Opened.clear();

        Tile(row.Tile)->Tap(QPointF(5, 5));

        EXPECT_EQ(Form->LogoTapCount, 0);
        EXPECT_EQ(Form->MenuPage->Visible(), row.Shown == nullptr);
        EXPECT_EQ(Form->ContactsPage->Visible(), row.Shown == Form->ContactsPage);
        EXPECT_EQ(Form->HTMLPage->Visible(), row.Shown == Form->HTMLPage);
        // The last row shows the web page and still expects the blank address: the scheme is
        // checked apart from the change of page.
        EXPECT_EQ(Form->WebBrowser1->URL(), row.BrowserURL);
        EXPECT_EQ(desktop.Opened, row.Opened);
        if (row.Shown == Form->HTMLPage) {
            EXPECT_TRUE(Form->Layout6->Visible());
        }
    }
    // The window is not on screen: no page needed the engine.
    EXPECT_EQ(Form->WebBrowser1->View(), nullptr);

    // No sender: nothing happens but the reset.
    Form->MenuButtonClick(nullptr);
    Form->LogoTapCount = 2;
    Form->MenuPageTap(nullptr, QPointF());
    EXPECT_EQ(Form->LogoTapCount, 0);
    EXPECT_TRUE(Form->MenuPage->Visible());
}

TEST_F(MenuTest, AMouseClickAndATouchTapEachRunATileOnce)
{
    UrlCapture desktop;
    Form->AddMenuTile(nullptr, QStringLiteral("Web"), QString(), QStringLiteral("https://example.org/"));
    Form->AddMenuTile(Form->ContactsPage, QStringLiteral("Contacts"), QString(), QString());
    // The order matters: input needs a window on screen, and the tiles must have stopped moving
    // before their centres are worked out.
    ShowWindow();
    ShowMenu();

    int clicks = 0;
    int taps = 0;
    TRectangle* web = Tile(0);
    // The capture copies the builder's handler before the assignment replaces it, so the tile
    // still does its work after the count.
    web->OnClick = [&, click = web->OnClick](QObject* Sender) { ++clicks; click(Sender); };
    web->OnTap = [&, tap = web->OnTap](QObject* Sender, const QPointF& Point) { ++taps; tap(Sender, Point); };

    // The mouse clicks the picture, which lets the click through to its tile.
    QTest::mouseClick(PictureOf(web), Qt::LeftButton, {}, PictureOf(web)->rect().center());
    EXPECT_EQ(desktop.Opened, QStringList{QStringLiteral("https://example.org/")});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(taps, 0);

    QPointingDevice* touchScreen = TouchScreen();
    const QPoint centre = CentreOf(web);
    // The touch sequence is sent when the temporary object ends with its statement, so press and
    // release arrive as two events.
    QTest::touchEvent(Form.get(), touchScreen).press(0, centre);
    QTest::touchEvent(Form.get(), touchScreen).release(0, centre);
    EXPECT_EQ(desktop.Opened.size(), 2);
    // One touch must not also count as a mouse click, or the link would open twice; the size of 2
    // above is one click plus one tap.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(taps, 1);

    // A tap opens a page as a click does.
    const QPoint contacts = CentreOf(Tile(1));
    QTest::touchEvent(Form.get(), touchScreen).press(0, contacts);
    QTest::touchEvent(Form.get(), touchScreen).release(0, contacts);
    EXPECT_TRUE(Form->ContactsPage->Visible());
    EXPECT_FALSE(Form->MenuPage->Visible());
}
