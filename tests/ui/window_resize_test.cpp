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
    // A hidden page keeps its size: a wide one gives a square 20 less than its height.
    Form->OnNowPage->SetSize(360, 191);
    Form->FormResize(nullptr);
    EXPECT_EQ(Form->OnNowImage->BoundsRect().size(), QSizeF(171, 171));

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
