// The ways back to the menu (menu button, logo and house, right swipe, back
// key), the swipe recogniser over the window's controls, the keys of the
// window and the version text on the fourth logo tap.
#include "tests/ui/menu_fixture.h"
#include "ui/toolkit/memo.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

namespace {

// A contacts tile, an in-app web page tile and an information page tile. The
// web page is the blank page, so no test here starts the web engine.
const QByteArray Station = R"(<radioplayer>
  <config><icons>icons/</icons></config>
  <contacts><visible>true</visible><Email>studio@example.org</Email><title>Contact Us</title></contacts>
  <HTML><visible>true</visible><source>about:blank</source><title>Blog</title></HTML>
  <INFO><visible>true</visible><title>About Us</title><Text>One</Text><Text>Two</Text></INFO>
</radioplayer>)";

}  // namespace

// Starts each test from the open menu of one fixed station with three tiles: contacts, web page
// and information page. SetUp serves the station, runs the start-up and lets the menu slide in;
// tests then leave the menu through Open or a tile click, and OnTheMenu checks the return. The
// rows of a table share one window, so each loop has to bring back the menu itself and undo any
// scrolling before its next row.
class NavigationTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // The station has to be served before the start-up runs. The error list is checked
        // straight after, so that a rejected document stops the test here and not later as a
        // missing tile.
        ServeConfig(Station);
        RunStartup();
        ASSERT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();
        // Guards the index below: InfoPage is taken from place 1, so the list must hold two pages.
        ASSERT_EQ(Form->MenuPages.Count(), 2);
        InfoPage = Form->MenuPages.Objects(1);
        ShowWindow();
        ShowMenu();
    }

    // Opens a tile's page and waits until it has slid into place.
    void Open(TLayout* Page)
    {
        // Tiles stand in the order of the station's document: contacts 0, web page 1. Whatever
        // else is passed counts as the information page, tile 2, so a wrong page fails at the
        // visibility check below.
        const int tile = Page == Form->ContactsPage ? 0 : Page == Form->HTMLPage ? 1 : 2;
        Tile(tile)->Click();
        ASSERT_TRUE(Page->Visible());
        ASSERT_FALSE(Form->MenuPage->Visible());
        // Strokes and clicks are aimed at where a control lies at that moment; on a page still
        // sliding they could land elsewhere.
        WaitUntilInPlace(Page);
    }

    // The bar lies at the foot of the scrolled column, below the page area.
    void ScrollToTheMenuButton()
    {
        // Asks for an offset of the whole content height to reach the foot, then confirms with a
        // hit test 24 by 24 inside the button that nothing covers it.
        Form->ScrollBox1->SetViewportPositionY(Form->ScrollBox1->ContentHeight());
        ASSERT_EQ(Form->ObjectAtPoint(Form->MenuButton->mapToGlobal(QPointF(24, 24))), Form->MenuButton);
    }

    bool OnTheMenu() const
    {
        // A visible menu is not enough: a page left open behind it, or a browser that is not at
        // the blank address, fails here too.
        return Form->MenuPage->Visible() && !Form->ContactsPage->Visible() && !Form->HTMLPage->Visible() &&
               !InfoPage->Visible() && Form->WebBrowser1->URL() == QLatin1String("about:blank");
    }

    TLayout* InfoPage = nullptr;
};

TEST_F(NavigationTest, EveryWayBackLeadsFromEveryKindOfPageToTheMenu)
{
    const struct {
        const char* Name;
        std::function<void()> GoBack;
    } rows[] = {
        {"menu button",
         [&] {
             ScrollToTheMenuButton();
             QTest::mouseClick(Form->MenuButton, Qt::LeftButton);
         }},
        {"logo", [&] { QTest::mouseClick(Form->LogoImage, Qt::LeftButton); }},
        {"house symbol", [&] { QTest::mouseClick(Form->HomeIcon, Qt::LeftButton); }},
        {"right swipe", [&] { SwipeOver(Form->Layout3); }},
        {"right swipe by touch",
         [&] {
             QPointingDevice* touchScreen = TouchScreen();
             // The finger goes down 60 left of the middle and lifts 60 right of it, a stroke of
             // 120 like the mouse row's. Each touchEvent statement sends its own event when its
             // temporary is destroyed, so press, moves and release arrive in this order.
             const QPoint from = CentreOf(Form->Layout3) - QPoint(60, 0);
             QTest::touchEvent(Form.get(), touchScreen).press(0, from);
             QTest::touchEvent(Form.get(), touchScreen).move(0, from + QPoint(60, 0));
             QTest::touchEvent(Form.get(), touchScreen).move(0, from + QPoint(120, 0));
             QTest::touchEvent(Form.get(), touchScreen).release(0, from + QPoint(120, 0));
         }},
        {"back key", [&] { EXPECT_TRUE(ReleaseKey(Form.get(), Qt::Key_Back)); }},
        {"Escape, the desktop's back key", [&] { EXPECT_TRUE(ReleaseKey(Form.get(), Qt::Key_Escape)); }},
    };
    for (const auto& row : rows) {
        // Seven ways times three pages make 21 round trips in one window, each starting where the
        // one before ended.
        for (TLayout* page : {Form->ContactsPage, Form->HTMLPage, InfoPage}) {
            SCOPED_TRACE(testing::Message() << row.Name << " from " << (page == InfoPage ? "the info page"
                                                                                          : qPrintable(page->objectName())));
            Open(page);
            row.GoBack();
            EXPECT_TRUE(OnTheMenu());
            EXPECT_TRUE(Form->Layout6->Visible());
            // The menu button row leaves the column at its foot; the rows after it aim at controls
            // near the top.
            Form->ScrollBox1->SetViewportPositionY(0);
        }
    }
}

TEST_F(NavigationTest, RightSwipesCountWhereTheWindowListensForThem)
{
    const auto memo = [&] { return InfoPage->findChild<TMemo*>(); };
    const struct {
        const char* Name;
        TLayout* Page;                      // opened first
        // A function and not a pointer: it is called once the page is open, and two rows scroll
        // the column in it, so SwipeOver reads the position only after the scrolling.
        std::function<QWidget*()> Control;  // the stroke crosses its middle
        // SwipeOver starts a quarter in from the side the stroke leaves: on a control 200 wide,
        // 120 runs from 50 to 170, and -120 from 150 to 30.
        int Distance;
        // Becomes the delay of the release event: -1 leaves QTest's default, 1500 makes an
        // otherwise valid stroke of 120 too slow.
        int ReleaseAfterMs;
        bool BackToMenu;
    } rows[] = {
        {"contacts row", Form->ContactsPage, [&] { return Form->EmailAddress; }, 120, -1, true},
        {"contacts page below the rows", Form->ContactsPage, [&] { return Form->Instagram; }, 120, -1, true},
        {"the web page (its panel takes no input)", Form->HTMLPage, [&] { return Form->WebBrowser1; }, 120, -1,
         true},
        {"information page text, delivered to the text box's own viewport", InfoPage,
         [&] { return memo()->Editor()->viewport(); }, 120, -1, true},
        {"information page heading", InfoPage, [&] { return InfoPage->findChild<TText*>(); }, 120, -1, true},
        {"logo", Form->ContactsPage, [&] { return Form->LogoImage; }, 120, -1, true},
        {"house symbol, a child without gestures", Form->ContactsPage, [&] { return Form->HomeIcon; }, 60, -1,
         true},
        {"now-playing bar, which has no handler of its own", Form->ContactsPage, [&] { return Form->MetaData; },
         120, -1, true},
        {"status line: the window itself", Form->ContactsPage, [&] { return Form->PlayerStatus; }, 120, -1, true},
        {"menu-button bar listens for nothing", Form->ContactsPage,
         [&] {
             ScrollToTheMenuButton();
             return Form->Layout6;
         },
         120, -1, false},
        {"menu button", Form->ContactsPage,
         [&] {
             ScrollToTheMenuButton();
             return Form->MenuButton;
         },
         120, -1, false},
        {"left swipe", Form->ContactsPage, [&] { return Form->EmailAddress; }, -120, -1, false},
        {"too short", Form->ContactsPage, [&] { return Form->EmailAddress; }, 40, -1, false},
        {"too slow", Form->ContactsPage, [&] { return Form->EmailAddress; }, 120, 1500, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Open(row.Page);
        SwipeOver(row.Control(), row.Distance, row.ReleaseAfterMs);
        EXPECT_EQ(OnTheMenu(), row.BackToMenu);
        // Checked apart from OnTheMenu, which is also false when menu and page show together; a
        // stroke that does not count must leave the page open.
        EXPECT_EQ(row.Page->Visible(), !row.BackToMenu);
        // Rows whose stroke does not count are still on their page, while Open expects to start
        // from the menu.
        Form->MenuButtonClick(nullptr);
        Form->ScrollBox1->SetViewportPositionY(0);
    }
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();
}

TEST_F(NavigationTest, ASwipeThatStartsOnATileIsNoTap)
{
    int gestures = 0;
    // A copy, so that the counting wrapper can hand the gesture on; calling OnGesture from inside
    // the wrapper would recurse.
    auto original = Form->Layout3->OnGesture;
    Form->Layout3->OnGesture = [&](QObject* Sender, const TGestureEventInfo& EventInfo, bool& Handled) {
        ++gestures;
        EXPECT_EQ(EventInfo.GestureID, TStandardGesture::sgiRight);
        original(Sender, EventInfo, Handled);
    };
    // The tile lies under the whole stroke: only the gesture tells it from a click.
    const QPoint centre = CentreOf(Tile(0));
    // A stroke of 60 is long enough to count, as on the house symbol, while 40 is too short.
    Drag(centre - QPoint(30, 0), centre + QPoint(30, 0));
    // Shows that the stroke was recognised; without this, a closed contacts page could also mean
    // that no input arrived.
    EXPECT_EQ(gestures, 1);
    EXPECT_FALSE(Form->ContactsPage->Visible());
    EXPECT_TRUE(Form->MenuPage->Visible());

    // The same press and release without the stroke is a click.
    QTest::mouseClick(Form.get(), Qt::LeftButton, {}, centre);
    // The page opens from the very point the stroke crossed, so it was the stroke and not the
    // position that kept it closed before.
    EXPECT_TRUE(Form->ContactsPage->Visible());
    EXPECT_EQ(gestures, 1);
}

TEST_F(NavigationTest, KeysInTheirGroupsAndOrder)
{
    // Play and Stop are read from the status line, Menu from the visible page; None means that
    // neither gives a sign.
    enum class Action { None, Play, Stop, Menu };
    const struct {
        const char* Name;
        int Key;
        bool PlayVisible;
        bool Loading;
        bool OnMenu;
        Action Expected;
        // Kept apart from Expected because a key can be consumed without effect: next track while
        // playing does nothing yet is taken, whereas back on the menu does nothing and is passed
        // on.
        bool Consumed;
    } rows[] = {
        {"play/pause while stopped plays", Qt::Key_MediaTogglePlayPause, true, false, false, Action::Play, true},
        {"play/pause while playing stops", Qt::Key_MediaTogglePlayPause, false, false, false, Action::Stop, true},
        {"the play key is play/pause", Qt::Key_MediaPlay, false, false, true, Action::Stop, true},
        {"mute toggles like play/pause", Qt::Key_VolumeMute, true, false, true, Action::Play, true},
        {"mute while playing stops", Qt::Key_VolumeMute, false, false, true, Action::Stop, true},
        {"next track while stopped plays", Qt::Key_MediaNext, true, false, true, Action::Play, true},
        {"next track while playing is consumed", Qt::Key_MediaNext, false, false, true, Action::None, true},
        {"previous track while stopped plays", Qt::Key_MediaPrevious, true, false, true, Action::Play, true},
        {"stop stops", Qt::Key_MediaStop, false, false, false, Action::Stop, true},
        {"back on a page", Qt::Key_Back, false, false, false, Action::Menu, true},
        {"back on the menu is left to the system", Qt::Key_Back, false, false, true, Action::None, false},
        {"back while loading is left to the system", Qt::Key_Back, false, true, false, Action::None, false},
        {"a key without a code", Qt::Key_A, true, false, false, Action::None, false},
    };
    // The station has no stream, so its reload never reaches the play step;
    // each row stands for a window past it, in the state the row gives. The
    // play step's start (with no address) fails at once.
    Form->Playback.ReloadPlayStep();
    // The failing start must be over before the first row, or its outcome could overwrite the
    // status that row sets.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Work.StartupThreads.Running() == 0; }, 5000));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Form->MenuButtonClick(nullptr);
        if (!row.OnMenu)
            Tile(0)->Click();
        if (row.Loading)
            Form->Loading.Begin();
        else
            Form->Loading.Finish();
        if (row.PlayVisible)
            EnterStopped(*Form);
        else
            EnterPlaying(*Form);
        // A text that no action writes, so neither the state set up above nor an earlier row can
        // pass for the key's effect.
        Form->PlayerStatus->SetText(QStringLiteral("-"));

        EXPECT_EQ(ReleaseKey(Form.get(), row.Key), row.Consumed);

        // Read before events are processed again, because the failure of a start would replace
        // "Connecting...".
        const QString status = Form->PlayerStatus->Text();
        // Both comparisons work in both directions: a Play row must show "Connecting..." and not
        // "Stopped", a None or Menu row neither of them.
        EXPECT_EQ(status == QLatin1String("Connecting..."), row.Expected == Action::Play) << status.toStdString();
        EXPECT_EQ(status == QLatin1String("Stopped"), row.Expected == Action::Stop) << status.toStdString();
        EXPECT_EQ(Form->MenuPage->Visible(), row.OnMenu || row.Expected == Action::Menu);
        // A start with no stream address fails at once; let it end before the next row.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Work.StartupThreads.Running() == 0; }, 5000));
        // Delivers what the finished start may still have queued, so that it cannot land in the
        // next row.
        QCoreApplication::processEvents();
    }
}

TEST_F(NavigationTest, TheFourthLogoTapInARowShowsTheVersion)
{
    const QString line = Form->MetaData->Text();
    for (int tap = 1; tap <= 3; ++tap)
        QTest::mouseClick(Form->LogoImage, Qt::LeftButton);
    EXPECT_EQ(Form->MetaData->Text(), line);
    // A tile tap starts the count again.
    Tile(0)->Click();
    // The house both leads back to the menu and counts as the first tap of the new series.
    QTest::mouseClick(Form->HomeIcon, Qt::LeftButton);
    EXPECT_EQ(Form->LogoTapCount, 1);
    EXPECT_EQ(Form->MetaData->Text(), line);
    // Taps 2 and 4 go to the logo and tap 3 to the house, which shows that both feed one count.
    for (int tap = 2; tap <= 4; ++tap)
        QTest::mouseClick(tap % 2 ? Form->HomeIcon : Form->LogoImage, Qt::LeftButton);
    EXPECT_EQ(Form->MetaData->Text(), QStringLiteral("Version 1.1 (Build 4)"));
    EXPECT_TRUE(OnTheMenu());
    // A new now-playing line replaces it; the fifth tap does not bring it back.
    Form->Playback.ShowNowPlayingTitle(QStringLiteral("Harbour Lights"));
    // The count runs on to 5 and the line stays, so the version belongs to the fourth tap alone
    // and not to every tap from there on.
    QTest::mouseClick(Form->LogoImage, Qt::LeftButton);
    EXPECT_EQ(Form->MetaData->Text(), QStringLiteral("Harbour Lights"));
    EXPECT_EQ(Form->LogoTapCount, 5);
}

