// Reaching every row of every page: the wheel, drags and the scroll keys,
// delivered where the listener points, bring the last row of each page into
// sight clear of the menu-button bar at the design size and on a short window;
// drags still leave horizontal swipes and taps alone.
#include "tests/ui/menu_fixture.h"
#include "tests/ui/url_capture.h"
#include "ui/toolkit/drag_scroller.h"
#include "ui/toolkit/memo.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QWheelEvent>

#include <functional>

namespace {

const QDate Wednesday(2024, 1, 10);

QByteArray Paragraphs(int Count)
{
    QByteArray text;
    for (int i = 1; i <= Count; ++i)
        text += "<Text>Paragraph " + QByteArray::number(i) +
                " of the station's history, long enough to wrap over more than one line.</Text>";
    return text;
}

// Contacts, the schedule and an information page; tiles in that order.
QByteArray Station()
{
    return R"(<radioplayer><config><icons>icons/</icons></config>
  <contacts><visible>true</visible><Email>studio@example.org</Email><Instagram>@tolvane</Instagram>
    <title>Contact Us</title></contacts>
  <schedule><visible>true</visible><source>livedata/schedule.xml</source><images>shows/</images>
    <title>Schedule</title></schedule>
  <INFO><visible>true</visible><title>About Us</title>)" +
           Paragraphs(40) + "</INFO></radioplayer>";
}

// Wednesday, the fourth day, is the longest.
QByteArray Schedule()
{
    QByteArray days;
    const int shows[] = {1, 2, 2, 6, 1, 1, 1};
    for (int day = 0; day < 7; ++day) {
        days += "<Day><name>Day " + QByteArray::number(day + 1) + "</name>";
        for (int show = 1; show <= shows[day]; ++show)
            days += "<show><time>" + QByteArray::number(show) + ":00</time><name>Show " + QByteArray::number(show) +
                    "</name><description>Music and talk.</description></show>";
        days += "</Day>";
    }
    return "<schedule>" + days + "</schedule>";
}

// In the order of their tiles.
enum class TPage { Contacts, Schedule, Info };
enum class TInput { Wheel, MouseDrag, Keys };

const char* NameOf(TPage Page)
{
    switch (Page) {
    case TPage::Schedule: return "LastShowOfTheLongestDay";
    case TPage::Contacts: return "InstagramRow";
    case TPage::Info: return "LastParagraph";
    }
    return "";
}

const char* NameOf(TInput Input)
{
    switch (Input) {
    case TInput::Wheel: return "Wheel";
    case TInput::MouseDrag: return "Drag";
    case TInput::Keys: return "PageDown";
    }
    return "";
}

struct TReachCase {
    TPage Page;
    TInput Input;
    int ClientHeight;
};

}  // namespace

class ScrollingTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        Form->Options.ScheduleToday = [] { return Wednesday; };
        ServeConfig(Station());
        Server.ServeText("/livedata/schedule.xml", Schedule());
        RunStartup();
        ASSERT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();
        ASSERT_EQ(Form->MenuPages.Count(), 3);
        ShowWindow();
        ShowMenu();
    }

    void Resize(int ClientHeight)
    {
        Form->SetClientSize(360, ClientHeight);
        Form->FormResize(nullptr);
        ASSERT_EQ(Form->Layout3->Height(), ClientHeight == 591 ? 402 : 289);
    }

    void Open(int TileIndex)
    {
        Tile(TileIndex)->Click();
        TLayout* page = Form->MenuPages.Objects(TileIndex);
        ASSERT_TRUE(page->Visible());
        WaitUntilInPlace(page);
    }

    TScrollBox* DayColumn() const
    {
        return Form->ScheduleDays->ActiveTab()->findChild<TScrollBox*>(QString(), Qt::FindDirectChildrenOnly);
    }

    TMemo* InfoBody() const { return Form->MenuPages.Objects(2)->findChild<TMemo*>(); }

    QRect InWindow(const QWidget* Widget, QRect Rect) const
    {
        return QRect(Widget->mapTo(Form.get(), Rect.topLeft()), Rect.size());
    }
    QRect InWindow(const QWidget* Widget) const { return InWindow(Widget, Widget->rect()); }

    // The last row of a page, in the window's coordinates.
    QRect LastRow(TPage Page) const
    {
        switch (Page) {
        case TPage::Schedule: {
            const QList<TControl*> blocks = DayColumn()->Content()->Controls();
            return InWindow(blocks.last());
        }
        case TPage::Contacts:
            return InWindow(Form->InstagramImage).united(InWindow(Form->Instagram));
        case TPage::Info: {
            QPlainTextEdit* editor = InfoBody()->Editor();
            QTextCursor start(editor->document()->lastBlock());
            QTextCursor end(editor->document());
            end.movePosition(QTextCursor::End);
            return InWindow(editor->viewport(), editor->cursorRect(start).united(editor->cursorRect(end)));
        }
        }
        return {};
    }

    // The box that shows the page's rows.
    QWidget* BoxOf(TPage Page) const
    {
        switch (Page) {
        case TPage::Schedule: return DayColumn();
        case TPage::Contacts: return Form->ScrollBox2;
        case TPage::Info: return InfoBody()->Editor()->viewport();
        }
        return nullptr;
    }

    // Inside its box and the window's view, and not under the menu-button bar.
    bool ShownClearOfTheBar(TPage Page) const
    {
        const QRect row = LastRow(Page);
        return InWindow(BoxOf(Page)).contains(row) && InWindow(Form->ScrollBox1).contains(row) &&
               !row.intersects(InWindow(Form->Layout6));
    }

    // One notch of the wheel at a point of the window, to the widget Qt gives it to.
    void Wheel(QPoint At, int Notches)
    {
        QWidget* receiver = Form->childAt(At);
        ASSERT_TRUE(receiver);
        const QPoint local = receiver->mapFrom(Form.get(), At);
        QWheelEvent wheel(local, receiver->mapToGlobal(local), QPoint(), QPoint(0, -120 * Notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(receiver, &wheel);
    }

    // A key pressed where the window's keyboard focus is.
    void PressKey(int Key)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == Form.get() ? focus : Form.get(), Qt::Key(Key));
    }

    // How far the page's box is scrolled (the editor counts in lines).
    qreal ScrolledBy(TPage Page) const
    {
        switch (Page) {
        case TPage::Contacts: return Form->ScrollBox2->ViewportPositionY();
        case TPage::Schedule: return DayColumn()->ViewportPositionY();
        case TPage::Info: return InfoBody()->Editor()->verticalScrollBar()->value();
        }
        return 0;
    }

    // Repeats Step until the box stops moving (or 100 times).
    void UntilItStops(TPage Page, const std::function<void()>& Step)
    {
        for (int i = 0; i < 100; ++i) {
            const qreal before = ScrolledBy(Page);
            Step();
            ASSERT_TRUE(QTest::qWaitFor([] { return !TDragScroller::Flicking(); }, 5000));
            if (ScrolledBy(Page) == before)
                return;
        }
    }

    void Scroll(TPage Page, TInput Input)
    {
        const QRect box = InWindow(BoxOf(Page));
        const QPoint middle = box.center();
        switch (Input) {
        case TInput::Wheel:
            UntilItStops(Page, [&] { Wheel(middle, 1); });
            break;
        case TInput::MouseDrag:
            // Upwards over a third of the view, resting before the release: no flick.
            UntilItStops(Page, [&] { Drag(middle + QPoint(0, box.height() / 6), middle - QPoint(0, box.height() / 6), 300); });
            break;
        case TInput::Keys:
            UntilItStops(Page, [&] { PressKey(Qt::Key_PageDown); });
            break;
        }
    }
};

class ReachTest : public ScrollingTest, public ::testing::WithParamInterface<TReachCase> {};

TEST_P(ReachTest, TheLastRowEndsInSightClearOfTheMenuButtonBar)
{
    const TReachCase& row = GetParam();
    Resize(row.ClientHeight);
    Open(int(row.Page));
    ASSERT_TRUE(Form->Layout6->Visible());
    // Out of sight or under the bar at first: there is something to scroll.
    ASSERT_FALSE(ShownClearOfTheBar(row.Page));

    Scroll(row.Page, row.Input);

    EXPECT_TRUE(ShownClearOfTheBar(row.Page))
        << "row " << LastRow(row.Page).y() << "+" << LastRow(row.Page).height() << ", bar at "
        << InWindow(Form->Layout6).y();
    // Scrolling is no way back and no swipe: the page stays, on the same day.
    EXPECT_TRUE(Form->MenuPages.Objects(int(row.Page))->Visible());
    EXPECT_EQ(Form->ScheduleDays->TabIndex(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    EveryPageEveryInput, ReachTest,
    ::testing::ValuesIn([] {
        std::vector<TReachCase> cases;
        for (TPage page : {TPage::Contacts, TPage::Schedule, TPage::Info})
            for (TInput input : {TInput::Wheel, TInput::MouseDrag, TInput::Keys})
                for (int height : {591, 450})
                    cases.push_back({page, input, height});
        return cases;
    }()),
    [](const ::testing::TestParamInfo<TReachCase>& info) {
        return std::string(NameOf(info.param.Page)) + "By" + NameOf(info.param.Input) + "At" +
               std::to_string(info.param.ClientHeight);
    });

TEST_F(ScrollingTest, EachDragIsAScrollOrASwipeDecidedOnce)
{
    Resize(450);
    Open(1);
    const struct {
        const char* Name;
        QPoint Stroke;
        bool Scrolls;
        int DayAfter;  // Wednesday is 3
    } strokes[] = {
        {"straight up", {0, -120}, true, 3},
        {"up and a little sideways", {-60, -120}, true, 3},
        {"sideways and a little up: a left swipe", {-120, -40}, false, 4},
        {"straight right: a right swipe", {140, 0}, false, 2},
    };
    for (const auto& stroke : strokes) {
        SCOPED_TRACE(stroke.Name);
        Form->ScheduleDays->SetTabIndex(3);
        DayColumn()->SetViewportPositionY(0);
        const QPoint from = InWindow(DayColumn()).center() + QPoint(stroke.Stroke.x() < 0 ? 60 : -60, 30);
        Drag(from, from + stroke.Stroke);
        ASSERT_TRUE(QTest::qWaitFor([] { return !TDragScroller::Flicking(); }, 5000));
        EXPECT_EQ(Form->ScheduleDays->TabIndex(), stroke.DayAfter);
        EXPECT_EQ(DayColumn()->ViewportPositionY() > 0, stroke.Scrolls);
        EXPECT_TRUE(Form->SchedulePage->Visible());
    }
}

TEST_F(ScrollingTest, AFingerDragsTheDayColumn)
{
    Resize(450);
    Open(1);
    TScrollBox* column = DayColumn();
    const QPoint from = InWindow(column).center() + QPoint(0, 40);
    QTest::touchEvent(Form.get(), TouchScreen()).press(0, from, Form.get());
    for (int step = 1; step <= 4; ++step)
        QTest::touchEvent(Form.get(), TouchScreen()).move(0, from - QPoint(0, 25 * step), Form.get());
    QTest::touchEvent(Form.get(), TouchScreen()).release(0, from - QPoint(0, 100), Form.get());
    ASSERT_TRUE(QTest::qWaitFor([] { return !TDragScroller::Flicking(); }, 5000));
    EXPECT_GT(column->ViewportPositionY(), 0);
    EXPECT_EQ(Form->ScheduleDays->TabIndex(), 3);
    EXPECT_TRUE(Form->SchedulePage->Visible());
}

class LongMenuTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        QByteArray links;
        for (int i = 0; i < 30; ++i)
            links += "<HTML><visible>true</visible><external>true</external><source>https://example.org/" +
                     QByteArray::number(i) + "</source><title>Link " + QByteArray::number(i) + "</title></HTML>";
        ServeConfig("<radioplayer><config><icons>icons/</icons></config>" + links + "</radioplayer>");
        RunStartup();
        ASSERT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();
        Form->SetClientSize(360, 450);
        ShowWindow();
        ShowMenu();
        Form->FormResize(nullptr);
    }

    QPoint MenuMiddle() const { return CentreOf(Form->MenuScrollBox); }
};

TEST_F(LongMenuTest, TheMenuIsLaidOutOnceItsEntriesAreRead)
{
    // Thirty tiles in rows of four: the last one in the eighth row, second column.
    const qreal cell = (360 - 20) / 4.0;
    ASSERT_EQ(Form->MenuPage->Controls().size(), 30);
    EXPECT_EQ(Form->MenuPage->Controls().last()->Position(), QPointF(cell, 7 * cell));
    EXPECT_EQ(Form->MenuPage->Height(), 8 * cell);
}

TEST_F(LongMenuTest, TheWheelAndAFlickScrollTheMenuAndATapStillOpensATile)
{
    UrlCapture opened;
    TScrollBox* menu = Form->MenuScrollBox;
    ASSERT_FALSE(menu->HitTest());

    // The wheel over the tiles scrolls the box that lets presses through to them.
    QWidget* receiver = Form->childAt(MenuMiddle());
    const QPoint local = receiver->mapFrom(Form.get(), MenuMiddle());
    QWheelEvent wheel(local, receiver->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(receiver, &wheel);
    EXPECT_EQ(menu->ViewportPositionY(), 48);

    // A quick stroke flicks on after the release; one that rests first stops with the pointer.
    Drag(MenuMiddle() + QPoint(0, 60), MenuMiddle() - QPoint(0, 60));
    const qreal atRelease = menu->ViewportPositionY();
    EXPECT_GT(atRelease, 48);
    ASSERT_TRUE(QTest::qWaitFor([] { return !TDragScroller::Flicking(); }, 5000));
    EXPECT_GT(menu->ViewportPositionY(), atRelease);

    menu->SetViewportPositionY(0);
    Drag(MenuMiddle() + QPoint(0, 60), MenuMiddle() - QPoint(0, 60), 300);
    EXPECT_FALSE(TDragScroller::Flicking());
    EXPECT_EQ(menu->ViewportPositionY(), 120);

    // Neither stroke opened the tile under it; a tap does.
    EXPECT_TRUE(opened.Opened.isEmpty());
    TControl* tile = Form->ObjectAtPoint(Form->mapToGlobal(QPointF(MenuMiddle())));
    ASSERT_TRUE(tile && tile->parentWidget() == Form->MenuPage);
    QTest::mouseClick(Form->childAt(MenuMiddle()), Qt::LeftButton, {},
                      Form->childAt(MenuMiddle())->mapFrom(Form.get(), MenuMiddle()));
    ASSERT_EQ(opened.Opened.size(), 1);
    EXPECT_EQ(opened.Opened.first(), Form->MenuLinks.Strings(tile->Tag() - 2000));

    // At its end the last row stands clear above the menu-button bar.
    QTest::keyClick(Form.get(), Qt::Key_End);
    const QRect last(Form->MenuPage->Controls().last()->mapTo(Form.get(), QPoint(0, 0)),
                     Form->MenuPage->Controls().last()->size());
    const QRect bar(Form->Layout6->mapTo(Form.get(), QPoint(0, 0)), Form->Layout6->size());
    EXPECT_FALSE(last.intersects(bar));
    EXPECT_LE(last.bottom(), bar.top());
}
