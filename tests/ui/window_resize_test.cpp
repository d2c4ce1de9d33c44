// The sizes the window sets at every change of its size.
#include "tests/ui/menu_fixture.h"

TEST_F(MenuTest, ResizingSetsTheHeaderPageAreaAndProgressBar)
{
    const struct {
        int Width;
        int ClientHeight;
        qreal Header;
        qreal PageArea;
    } rows[] = {
        {360, 480, 96, 313},
        {400, 350, 70, 209},
        {360, 300, 60, 200},  // 31 more than the 169 between the bar and the status line
        {360, 591, 118, 402},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ClientHeight);
        // Through the window's own resize event, as the desktop would resize it.
        Form->SetClientSize(row.Width, row.ClientHeight);
        EXPECT_EQ(Form->Layout1->Height(), row.Header);
        EXPECT_EQ(Form->Layout3->Height(), row.PageArea);
        // Not shown, the window has no frame: its outer width is its client width.
        EXPECT_EQ(Form->LoadProgress->Width(), row.Width / 2.0);
        EXPECT_EQ(Form->LoadProgress->Position().x(), row.Width / 4.0);
    }
}

TEST_F(MenuTest, ResizingKeepsTheOnNowImageSquareInsideItsPage)
{
    // A hidden page is sized as it will be shown, filling the page area: not
    // from the size it was last laid out at (here the 360 by 191 of a page
    // beside the loading text), which would give 171 by 171.
    Form->OnNowPage->SetSize(360, 191);
    Form->FormResize(nullptr);
    EXPECT_EQ(Form->OnNowImage->BoundsRect().size(), QSizeF(340, 340));

    // Shown, with loading over, the page fills the page area.
    Form->Loading.Finish();
    Form->OnNowPage->SetVisible(true);
    const struct {
        int Width;
        int Height;
        QSizeF Page;
        qreal Side;
    } rows[] = {
        {360, 591, {360, 402}, 340},  // taller than wide: the width decides
        {900, 591, {900, 402}, 382},  // wide: the height decides
        {360, 300, {360, 200}, 180},
        {200, 591, {200, 402}, 180},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.Width << " x " << row.Height);
        Form->SetClientSize(row.Width, row.Height);
        Form->FormResize(nullptr);
        EXPECT_EQ(Form->OnNowPage->BoundsRect().size(), row.Page);
        EXPECT_EQ(Form->OnNowImage->BoundsRect().size(), QSizeF(row.Side, row.Side));
        // Centred in its page.
        EXPECT_EQ(Form->OnNowImage->Position(), QPointF((row.Page.width() - row.Side) / 2,
                                                        (row.Page.height() - row.Side) / 2));
    }
}

TEST_F(MenuTest, ResizingEndsTheMenuGridAtItsLastRow)
{
    Form->FormResize(nullptr);
    EXPECT_EQ(Form->MenuPage->Height(), 191);  // no tiles: left as it is

    for (int i = 0; i < 5; ++i)
        Form->AddMenuTile(Form->ContactsPage, QStringLiteral("Tile"), QString(), QString());
    Form->FormResize(nullptr);
    // Five cells of 85 in rows of four: the fifth starts the second row.
    EXPECT_EQ(Form->MenuPage->Height(), 170);
}

TEST_F(MenuTest, TilesAndShowBlocksFollowTheClientSizeOfAFramedWindow)
{
    const struct {
        int Width;
        int Height;
        qreal Cell;
        float Scale;  // single precision, as the block computes it
    } rows[] = {
        {360, 591, 85, 1.0f},  // the design size
        {480, 800, 115, 1.2f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.Width << " x " << row.Height);
        Form->SetClientSize(row.Width, row.Height);
        ShowWindow();
        // The desktop has framed it: its outer size is larger than its client size.
        ASSERT_GT(Form->frameGeometry().width(), row.Width);
        ASSERT_GT(Form->frameGeometry().height(), row.Height);

        Form->AddMenuTile(Form->ContactsPage, QStringLiteral("Contacts"), QString(), QString());
        EXPECT_EQ(Form->MenuPage->ItemWidth(), row.Cell);
        EXPECT_EQ(Form->ContactsPage->findChildren<TFloatAnimation*>().last()->StartValue, row.Width);

        TXMLDocument show;
        show.SetXML(QStringLiteral("<show><time>09:00</time></show>"));
        show.SetActive(true);
        auto* column = new TScrollBox(Form->SchedulePage);
        Form->AddScheduleShow(column, show.DocumentElement(), QStringLiteral("Sunday"));
        const auto* block = column->Content()->Controls().value(1);
        ASSERT_TRUE(block);
        EXPECT_EQ(block->Scale(), QPointF(row.Scale, row.Scale));

        // The progress bar alone reads the outer width.
        Form->FormResize(nullptr);
        EXPECT_EQ(Form->LoadProgress->Width(), Form->frameGeometry().width() / 2.0);
        Form->hide();
    }
}

TEST_F(MenuTest, TheOnNowImageIsSizedFromItsPageAsShownWhileThePageIsHidden)
{
    // From the reload on, through loading, with the page never shown.
    const struct {
        int Width;
        int Height;
        qreal Side;
    } rows[] = {
        {700, 960, 677},  // 700 by 697: the height decides
        {360, 591, 340},  // the design size: the page will be 360 by 402
    };
    Form->ReloadStation();
    ASSERT_TRUE(Form->NoDataMsg->Visible());
    ASSERT_FALSE(Form->OnNowPage->Visible());
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.Width << " x " << row.Height);
        Form->SetClientSize(row.Width, row.Height);
        EXPECT_EQ(Form->OnNowImage->BoundsRect().size(), QSizeF(row.Side, row.Side));
        // And as the end of loading lays the window out, with the page still hidden.
        Form->OnNowImage->SetSize(10, 10);
        Form->FormResize(nullptr);
        EXPECT_EQ(Form->OnNowImage->BoundsRect().size(), QSizeF(row.Side, row.Side));
        // Shown at last, the page is that size and the image stays as it was.
        Form->Loading.Finish();
        Form->OnNowPage->SetVisible(true);
        EXPECT_EQ(Form->OnNowImage->BoundsRect().size(), QSizeF(row.Side, row.Side));
        EXPECT_EQ(std::min(Form->OnNowPage->Width(), Form->OnNowPage->Height()) - 20, row.Side);
        Form->OnNowPage->SetVisible(false);
        Form->Loading.Begin();
    }
}
