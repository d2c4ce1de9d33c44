// The programme schedule: the step of the configuration walk, the day tabs,
// today's tab, the show blocks and their sizes, and the swipes between days.
#include "tests/ui/form_fixture.h"

#include "core/accelerator_text.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// January 10, 2024 was a Wednesday. PrepareForm hands this date to the form as today, so the
// selected tab doesn't depend on the day the tests run. In a seven-day schedule it selects tab
// index 3.
const QDate Wednesday(2024, 1, 10);

// Visible goes into the markup as given, so a row can pass an odd spelling or an empty text. The
// source and images paths are relative: the tests expect them joined to the station's base URL.
QByteArray ScheduleEntry(const QByteArray& Visible = "true")
{
    return "<schedule><visible>" + Visible +
           "</visible><source>livedata/schedule.xml</source><images>shows/</images>"
           "<icon>schedule.png</icon><title>Schedule</title></schedule>";
}

// The icons folder matters to the schedule as well: the entry's schedule.png is expected in the
// image queue as icons/schedule.png.
QByteArray ConfigWith(const QByteArray& Entries)
{
    return "<radioplayer><config><icons>icons/</icons></config>" + Entries + "</radioplayer>";
}

// A schedule of Count days named Day1, Day2, ..., each with one show.
QByteArray ScheduleOfDays(int Count)
{
    // Names count from 1 and tab indexes from 0, so the tab at index 3 is Day4.
    // TodaysWeekdaySelectsItsTab relies on that offset.
    QByteArray days;
    for (int i = 1; i <= Count; ++i)
        days += "<Day><name>Day" + QByteArray::number(i) + "</name><show><time>09:00</time></show></Day>";
    return "<schedule>" + days + "</schedule>";
}

// Searches direct children only, so a text deeper in the tab can't be taken for the heading. Gives
// null when there is none, which is why the first test asserts on it before reading the text.
TText* HeadingOf(TTabItem* Tab)
{
    return Tab->findChild<TText*>(QString(), Qt::FindDirectChildrenOnly);
}

// Direct children only, as in HeadingOf. Its Content() holds the separators and show blocks that
// BlocksOf sorts apart.
TScrollBox* ColumnOf(TTabItem* Tab)
{
    return Tab->findChild<TScrollBox*>(QString(), Qt::FindDirectChildrenOnly);
}

// The show blocks of a day column, in stacking order (every other control is a separator).
QList<TRectangle*> BlocksOf(TScrollBox* Column)
{
    // Separators are TRectangles too, so the type can't tell them from blocks; the position does.
    // The order is separator, block, separator, block, so four controls give the blocks at 1 and
    // 3. A change to that order breaks this helper and the tests that use it.
    QList<TRectangle*> blocks;
    const QList<TControl*> controls = Column->Content()->Controls();
    for (int i = 1; i < controls.size(); i += 2)
        blocks.append(qobject_cast<TRectangle*>(controls[i]));
    return blocks;
}

}  // namespace

// Offers two ways to a built schedule. LoadWith runs the whole startup with a configuration
// holding one schedule entry; RunScheduleStep calls the schedule step directly, without the rest
// of the walk. Tests that need another date or window size set it on the form before either one,
// as the tabs and blocks are built during the load.
class ScheduleTest : public FormTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since PrepareForm already writes to Form.
        FormTest::SetUp();
        PrepareForm();
    }

    // A fresh window, for tables whose rows each build a schedule.
    void RenewForm()
    {
        // The old window is gone before the new one is built, so two never exist side by side. The
        // options belong to the window, hence PrepareForm again. The server isn't replaced here,
        // so each row serves its own answer for the schedule.
        Form.reset();
        Form = NewForm();
        PrepareForm();
    }

    void PrepareForm()
    {
        // A test that wants another day overwrites this after RenewForm and before the schedule
        // loads.
        Form->Options.ScheduleToday = [] { return Wednesday; };
    }

    // The configuration walk with one schedule entry and this schedule document.
    void LoadWith(const QByteArray& Schedule)
    {
        // Both documents must be in place before RunStartup, which requests them while it walks
        // the configuration.
        ServeConfig(ConfigWith(ScheduleEntry()));
        Server.ServeText("/livedata/schedule.xml", Schedule);
        RunStartup();
    }

    // The schedule step alone, for an entry read from its own document.
    void RunScheduleStep(const QByteArray& Entry = ScheduleEntry())
    {
        // The document stays in scope until LoadSchedule returns, because the entry passed to it
        // is a node of this document.
        TXMLDocument document;
        document.SetXML(QString::fromUtf8(Entry));
        document.SetActive(true);
        // Its document fetched ahead, as the configuration walk has it fetched.
        const TXMLNode entry = document.DocumentElement();
        // The address is put together as the base URL plus the entry's source text. It has to
        // match the one LoadSchedule looks for, or the document fetched here isn't the one it
        // uses.
        Form->FetchSchedulesAhead({Form->Station.StationBaseURL + entry.ChildNode(QStringLiteral("source")).Text()},
                                  {});
        // LoadSchedule must not run before the fetch has ended, whether with a document or a
        // failure. A failed assertion leaves this helper, not the calling test; gtest also
        // requires the helper to return void for it.
        ASSERT_TRUE(DocumentsArrived());
        Form->LoadSchedule(entry);
    }

    // The count is exactly 1 because the configurations here hold no entry besides the schedule,
    // so any other page in the menu fails the check as well.
    bool ScheduleTileAdded() const
    {
        return Form->MenuPages.Count() == 1 && Form->MenuPages.Objects(0) == Form->SchedulePage;
    }
};

// Feeds in a document full of near misses. The root's name doesn't matter and Day matches in any
// letter case, but Dayx doesn't. Shows count as direct children of a day only: those inside a
// note, inside another show or outside a day are passed over.
TEST_F(ScheduleTest, OneTabPerDayWithItsHeadingAndShows)
{
    LoadWith(R"(<anyroot>
  <Day><name>Sunday</name>
    <show><image>brunch.png</image><time>09:00</time><name>Brunch</name><description>d</description></show>
  </Day>
  <day><name>Fish &amp;amp; Chips &amp; Co</name>
    <show><name>A</name></show>
    <note><show><name>inside a note</name></show></note>
    <show><name>B</name><show><name>nested</name></show></show>
  </day>
  <DAY><show><time>12:00</time></show></DAY>
  <Dayx><name>only begins like a day</name><show/></Dayx>
  <show><name>outside a day</name></show>
  <!-- a comment -->
  <Day><name>No shows</name></Day>
</anyroot>)");

    ASSERT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();
    EXPECT_EQ(Form->Station.ScheduleURL, Server.BaseURL() + QStringLiteral("livedata/schedule.xml"));
    EXPECT_EQ(Form->Station.ScheduleImagesURL, Server.BaseURL() + QStringLiteral("shows/"));
    EXPECT_EQ(Form->ScheduleDays->TabPosition(), TTabPosition::Top);

    // The second name is traced in two steps: the XML parser turns "Fish &amp;amp; Chips &amp; Co"
    // into "Fish &amp; Chips & Co", and decoding the entity left over gives "Fish & Chips & Co".
    // Each ampersand is then doubled, since a single one would act as an accelerator prefix. Its
    // two shows are A and B.
    const struct {
        QString Text;
        int Shows;
    } days[] = {{"Sunday", 1}, {"Fish && Chips && Co", 2}, {"", 1}, {"No shows", 0}};
    // Asserted rather than expected, because the loop below indexes four tabs.
    ASSERT_EQ(Form->ScheduleDays->TabCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        TTabItem* tab = Form->ScheduleDays->Tab(i);
        EXPECT_EQ(tab->Text(), days[i].Text);
        ASSERT_TRUE(HeadingOf(tab));
        EXPECT_EQ(HeadingOf(tab)->Text(), days[i].Text);
        EXPECT_EQ(HeadingOf(tab)->Align(), TAlignLayout::Top);
        ASSERT_TRUE(ColumnOf(tab));
        EXPECT_EQ(ColumnOf(tab)->Align(), TAlignLayout::Client);
        EXPECT_EQ(BlocksOf(ColumnOf(tab)).size(), days[i].Shows);
        // Both take the day swipes to the schedule's handler.
        for (TControl* swiped : {static_cast<TControl*>(tab), static_cast<TControl*>(ColumnOf(tab))}) {
            EXPECT_EQ(swiped->GestureManager(), Form->GestureManager1);
            // Compares the whole set, so a further gesture switched on for a tab or column fails
            // here too.
            EXPECT_EQ(swiped->StandardGestures(), GestureBit(TStandardGesture::sgiLeft) |
                                                      GestureBit(TStandardGesture::sgiRight));
            EXPECT_TRUE(swiped->OnGesture);
        }
    }
    // An ampersand written either way shows once.
    EXPECT_EQ(DisplayedText(Form->ScheduleDays->Tab(1)->Text()), QStringLiteral("Fish & Chips & Co"));

    // The shows' day line carries the decoded name; a day without name leaves it empty.
    auto timeLineOf = [&](int Day) {
        // Control 1 of a block is the line with day and time;
        // ShowBlockHoldsPictureTimeNameAndDescription checks the full order.
        return qobject_cast<TLabel*>(BlocksOf(ColumnOf(Form->ScheduleDays->Tab(Day)))[0]->Controls()[1]);
    };
    // The line is day name, space, time, and the space stays when one side is missing. Show A has
    // no time, so a space ends the text; the unnamed day leaves one in front of 12:00.
    EXPECT_EQ(timeLineOf(1)->Text(), QStringLiteral("Fish && Chips && Co "));
    EXPECT_EQ(timeLineOf(2)->Text(), QStringLiteral(" 12:00"));

    // One picture per show, then the tile's own icon.
    ASSERT_EQ(Form->ImageLoadQueue.Count(), 5);
    // The queue follows document order: the days hold 1 + 2 + 1 + 0 = 4 shows, at indexes 0 to 3,
    // and the icon comes last at 4. Only Brunch names an image; the other three ask for "default".
    EXPECT_EQ(Form->ImageLoadQueue.Strings(0), Server.BaseURL() + QStringLiteral("shows/brunch.png"));
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(Form->ImageLoadQueue.Strings(i), QStringLiteral("default"));
    EXPECT_EQ(Form->ImageLoadQueue.Strings(4), Server.BaseURL() + QStringLiteral("icons/schedule.png"));
    EXPECT_TRUE(ScheduleTileAdded());
}

TEST_F(ScheduleTest, OnlyAVisibleEntryFetchesTheScheduleAndAddsTheTile)
{
    // Letter case is ignored, but nothing else is forgiven: "true " with a trailing space counts
    // as not visible.
    const struct {
        QByteArray Visible;
        bool Applied;
    } rows[] = {{"TRUE", true}, {"true", true}, {"yes", false}, {"", false}, {"true ", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Visible.toStdString());
        RenewForm();
        // The server and its request log outlive a row, so without this the request count below
        // would include earlier rows.
        Server.ClearLog();
        Server.ServeText("/livedata/schedule.xml", ScheduleOfDays(2));
        ServeConfig(ConfigWith(ScheduleEntry(row.Visible)));
        RunStartup();

        EXPECT_TRUE(Errors.Messages.isEmpty());
        EXPECT_EQ(Form->ScheduleDays->TabPosition(), TTabPosition::Top);
        EXPECT_EQ(Server.CountRequests("/livedata/schedule.xml"), row.Applied ? 1 : 0);
        EXPECT_EQ(Form->ScheduleDays->TabCount(), row.Applied ? 2 : 0);
        EXPECT_EQ(ScheduleTileAdded(), row.Applied);
        EXPECT_EQ(Form->Station.ScheduleURL.isEmpty(), !row.Applied);
    }
}

TEST_F(ScheduleTest, AScheduleThatCannotBeHadLeavesNoTabsButTheTile)
{
    // Serve decides how the station answers, and Parsed says whether the schedule document ends up
    // active. The two are separate because a document can parse well and still hold no day.
    const struct {
        const char* Name;
        std::function<void(LocalServer&)> Serve;
        bool Parsed;
    } rows[] = {
        {"not XML", [](LocalServer& server) { server.ServeText("/livedata/schedule.xml", "<html><body>oops"); }, false},
        {"error status with a document", [](LocalServer& server) {
             // The body is read in spite of status 500, so Parsed is true. Its Dayx element isn't
             // a day, which leaves the tabs empty.
             server.ServeText("/livedata/schedule.xml", "<error><Dayx>down</Dayx></error>", "text/xml", 500);
         }, true},
        {"empty body", [](LocalServer& server) { server.ServeText("/livedata/schedule.xml", ""); }, true},
        // Last: the server stays down.
        {"server gone", [](LocalServer& server) { server.Stop(); }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        RenewForm();
        row.Serve(Server);
        RunScheduleStep();

        // A missing schedule is no error to the listener: no message is raised, no tab is
        // selected, and the tile is still added.
        EXPECT_TRUE(Errors.Messages.isEmpty());
        EXPECT_EQ(Form->SCXMLData.Active(), row.Parsed);
        EXPECT_EQ(Form->ScheduleDays->TabCount(), 0);
        EXPECT_EQ(Form->ScheduleDays->TabIndex(), -1);
        EXPECT_TRUE(ScheduleTileAdded());
        EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Connecting..."));
    }
}

TEST_F(ScheduleTest, ADayNameHoldingMarkupEndsTheWalk)
{
    // The second name mixes an element with text, so it can't be read as plain text and raises the
    // error. Sunday comes before it and is kept; Tuesday comes after it and is never reached.
    LoadWith("<schedule><Day><name>Sunday</name></Day><Day><name><b>Mon</b>day</name></Day>"
             "<Day><name>Tuesday</name></Day></schedule>");

    ASSERT_EQ(Errors.Messages.size(), 1);
    EXPECT_TRUE(Errors.Messages[0].contains(QStringLiteral("name"))) << Errors.Messages[0].toStdString();
    // What was built stays; nothing after the error is.
    EXPECT_EQ(Form->ScheduleDays->Tab(0)->Text(), QStringLiteral("Sunday"));
    // Either count is accepted, 1 or 2: the test leaves open whether the tab of the failing day
    // already exists when the error strikes.
    EXPECT_LE(Form->ScheduleDays->TabCount(), 2);
    EXPECT_FALSE(ScheduleTileAdded());
}

TEST_F(ScheduleTest, TodaysWeekdaySelectsItsTab)
{
    // Tabs are matched to weekdays by position, with Sunday as index 0, and not by their names.
    // Wednesday needs index 3; with three days the last index is 2, so no tab is selected and the
    // index is -1.
    const struct {
        const char* Name;
        QDate Today;
        int Days;
        int Index;
    } rows[] = {
        {"Sunday", QDate(2024, 1, 7), 7, 0},
        {"Wednesday", Wednesday, 7, 3},
        {"Saturday", QDate(2024, 1, 13), 7, 6},
        {"Wednesday with three days", Wednesday, 3, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        RenewForm();
        const QDate today = row.Today;
        // Captures the date by value, so the function kept in the options doesn't refer to the
        // loop's row.
        Form->Options.ScheduleToday = [today] { return today; };
        Server.ServeText("/livedata/schedule.xml", ScheduleOfDays(row.Days));
        RunScheduleStep();

        ASSERT_EQ(Form->ScheduleDays->TabCount(), row.Days);
        EXPECT_EQ(Form->ScheduleDays->TabIndex(), row.Index);
        if (row.Index >= 0)
            EXPECT_EQ(Form->ScheduleDays->ActiveTab()->Text(), QStringLiteral("Day%1").arg(row.Index + 1));
        else
            EXPECT_EQ(Form->ScheduleDays->ActiveTab(), nullptr);
    }
}

TEST_F(ScheduleTest, ShowBlockHoldsPictureTimeNameAndDescription)
{
    LoadWith(R"(<schedule><Day><name>Fish &amp; Chips</name>
  <show><image>news.png</image><time>09:00 &amp; more</time><name>News &amp;amp; Weather</name>
    <description>&lt;B&gt;Live&lt;/B&gt; &amp;lt;i&amp;gt;now&amp;lt;/i&amp;gt;&lt;BR /&gt;R&amp;B&lt;br&gt;end&#65533;</description></show>
  <show><time>12:00</time><name>No picture</name></show>
</Day></schedule>)");
    ASSERT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();

    TScrollBox* column = ColumnOf(Form->ScheduleDays->Tab(0));
    const QList<TControl*> stacked = column->Content()->Controls();
    // Two shows, each with a separator above it.
    ASSERT_EQ(stacked.size(), 4);
    auto* separator = qobject_cast<TRectangle*>(stacked[0]);
    ASSERT_TRUE(separator);
    EXPECT_EQ(separator->Align(), TAlignLayout::Top);
    EXPECT_EQ(separator->Height(), 3);
    EXPECT_EQ(separator->FillKind(), TBrushKind::Solid);
    EXPECT_EQ(separator->FillColor(), 0xFF00FF00u);
    // Neither separators nor blocks take touches, which leaves them to the column and its swipes.
    EXPECT_FALSE(separator->HitTest());

    const QList<TRectangle*> blocks = BlocksOf(column);
    TRectangle* block = blocks[0];
    EXPECT_EQ(block->Align(), TAlignLayout::Top);
    EXPECT_EQ(block->Height(), 100);
    EXPECT_EQ(block->FillKind(), TBrushKind::None);
    EXPECT_EQ(block->StrokeKind(), TBrushKind::Solid);
    EXPECT_FALSE(block->HitTest());

    // This order is a contract for the other tests too, which pick the parts by index: 0 picture,
    // 1 day and time, 2 name, 3 description.
    const QList<TControl*> parts = block->Controls();
    ASSERT_EQ(parts.size(), 4);
    auto* picture = qobject_cast<TRectangle*>(parts[0]);
    auto* timeLine = qobject_cast<TLabel*>(parts[1]);
    auto* nameLine = qobject_cast<TLabel*>(parts[2]);
    auto* description = qobject_cast<TLabel*>(parts[3]);
    ASSERT_TRUE(picture && timeLine && nameLine && description);

    // A margin of 5 on each side of 90 fills the block's base height of 100.
    EXPECT_EQ(picture->BoundsRect(), QRectF(5, 5, 90, 90));
    EXPECT_EQ(picture->FillKind(), TBrushKind::Bitmap);
    EXPECT_EQ(picture->StrokeKind(), TBrushKind::Solid);
    EXPECT_EQ(Form->ImageLoadQueue.Strings(0), Server.BaseURL() + QStringLiteral("shows/news.png"));
    // Queue entries pair an address with the bitmap that is to receive the picture, so the object
    // must be this block's own fill bitmap.
    EXPECT_EQ(Form->ImageLoadQueue.Objects(0), picture->FillBitmap());

    // The day name and the show name show their ampersands; the time's is an accelerator prefix.
    EXPECT_EQ(timeLine->Text(), QStringLiteral("Fish && Chips 09:00 & more"));
    EXPECT_EQ(timeLine->Position(), QPointF(105, 3));
    EXPECT_EQ(timeLine->Height(), 22);
    EXPECT_EQ(timeLine->TextSettings().FontSize, 16);
    EXPECT_EQ(nameLine->Text(), QStringLiteral("News && Weather"));
    EXPECT_EQ(nameLine->Position(), QPointF(105, 26));
    EXPECT_TRUE(nameLine->EffectiveFont().bold());
    EXPECT_EQ(nameLine->TextSettings().Trimming, TTextTrimming::Character);
    // Once the XML is parsed, the tags stand partly as plain text and partly as entities; both
    // kinds are taken out. "<BR />" becomes " - ", "<br>" becomes a space, the ampersand in R&B is
    // doubled, and the replacement character at the end (65533) is dropped.
    EXPECT_EQ(description->Text(), QStringLiteral("Live now - R&&B end"));
    EXPECT_EQ(description->Position(), QPointF(105, 50));
    EXPECT_TRUE(description->TextSettings().WordWrap);
    // The lines reach to 5 short of the block's right edge.
    for (TLabel* line : {timeLine, nameLine, description})
        EXPECT_NEAR(line->BoundsRect().right(), block->Width() - 5, 1e-3);

    // Without a picture: a half-height strip without a frame that takes the logo.
    auto* logoStrip = qobject_cast<TRectangle*>(blocks[1]->Controls()[0]);
    EXPECT_EQ(logoStrip->BoundsRect(), QRectF(5, 5, 90, 45));
    EXPECT_EQ(logoStrip->StrokeKind(), TBrushKind::None);
    EXPECT_EQ(Form->ImageLoadQueue.Strings(1), QStringLiteral("default"));
    EXPECT_EQ(Form->ImageLoadQueue.Objects(1), logoStrip->FillBitmap());
}

TEST_F(ScheduleTest, BlocksScaleWithTheWindowAndALongDescriptionPushesTheNextDown)
{
    // Twelve repeats make the text overflow the room in a base-height block at all three widths,
    // the widest included.
    const QByteArray longText = QByteArray("Tonight the whole hour belongs to the keeper of the light. ").repeated(12);
    const QByteArray schedule = "<schedule><Day><name>Sunday</name>"
                                "<show><image>a.png</image><time>19:00</time><name>Long</name><description>" +
                                longText + "</description></show>"
                                "<show><time>21:00</time><name>Short</name><description>Brief.</description></show>"
                                "</Day></schedule>";
    // The scale isn't the plain ratio of widths: 480 / 360 is about 1.33, yet 1.2 is expected.
    const struct {
        int Width;
        int Height;
        float Scale;
    } rows[] = {{360, 591, 1.0f}, {480, 800, 1.2f}, {700, 1000, 1.4f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.Width << " x " << row.Height);
        RenewForm();
        // With the fixture's Wednesday, a one-day schedule would have no tab at index 3 and so no
        // active one. Sunday selects the only tab.
        Form->Options.ScheduleToday = [] { return QDate(2024, 1, 7); };
        // Set before the schedule step, so the blocks are built for this window size.
        Form->SetClientSize(row.Width, row.Height);
        Server.ServeText("/livedata/schedule.xml", schedule);
        RunScheduleStep();
        // Shown, so the column takes the window's width and the texts wrap anew.
        Form->SchedulePage->SetVisible(true);

        TScrollBox* column = ColumnOf(Form->ScheduleDays->Tab(0));
        const QList<TControl*> stacked = column->Content()->Controls();
        ASSERT_EQ(stacked.size(), 4);
        auto* longBlock = qobject_cast<TRectangle*>(stacked[1]);
        auto* description = qobject_cast<TLabel*>(longBlock->Controls()[3]);
        auto* shortBlock = qobject_cast<TRectangle*>(stacked[3]);

        // From here on two measures mix. Width() and Height() of a scaled block are in its own
        // unscaled units, while the lower-case width() is the widget's size in whole pixels, hence
        // the tolerance of 1 there.
        EXPECT_EQ(longBlock->Scale(), QPointF(row.Scale, row.Scale));
        EXPECT_NEAR(column->Width(), Form->Width(), 0.5);
        // Drawn as wide as the column, each part s times its size.
        EXPECT_NEAR(longBlock->Width() * row.Scale, column->Width(), 0.01);
        EXPECT_NEAR(longBlock->width(), column->width(), 1);
        EXPECT_NEAR(description->width(), description->Width() * row.Scale, 1);

        // The long description wraps at the block's width and lengthens it to 5 below its end.
        EXPECT_NEAR(description->Width(), longBlock->Width() - 105 - 5, 1e-3);
        EXPECT_NEAR(description->Height(), description->TextHeight(), 0.01);
        // A block of 100 has 100 - 50 - 5 = 45 for the description; above that it has to grow.
        EXPECT_GT(description->Height(), 45);
        EXPECT_NEAR(longBlock->Height(), 50 + description->Height() + 5, 0.01);
        // The base height is also the least height: a brief text doesn't shrink the block.
        EXPECT_EQ(shortBlock->Height(), 100);

        // The next separator and block start where the long block ends, as drawn.
        const qreal longBottom = longBlock->Position().y() + longBlock->Height() * row.Scale;
        EXPECT_NEAR(stacked[2]->Position().y(), longBottom, 0.01);
        // The separator's 3 isn't scaled, unlike the blocks.
        EXPECT_NEAR(shortBlock->Position().y(), longBottom + 3, 0.01);
        EXPECT_GE(shortBlock->geometry().top(), longBlock->geometry().bottom());
        // The column scrolls over all of it.
        const qreal needed = longBottom + 3 + 100 * row.Scale;
        // The content is never lower than the column itself, even when the blocks need less.
        EXPECT_NEAR(column->ContentHeight(), std::max(column->Height(), needed), 0.01);
    }
}

TEST_F(ScheduleTest, SwipesMoveBetweenDaysAndPastTheFirstBackToTheMenu)
{
    LoadWith(ScheduleOfDays(7));
    ASSERT_EQ(Form->ScheduleDays->TabCount(), 7);
    // To is the day after the swipe, Handled what the handler reports, and Menu whether the swipe
    // left the schedule. A left swipe on the last day changes nothing but still counts as handled;
    // an upward one is left to others.
    const struct {
        const char* Name;
        int From;
        TStandardGesture Gesture;
        int To;
        bool Handled;
        bool Menu;
    } rows[] = {
        {"left on the first day", 0, TStandardGesture::sgiLeft, 1, true, false},
        {"right on the first day", 0, TStandardGesture::sgiRight, 0, true, true},
        {"left on a middle day", 3, TStandardGesture::sgiLeft, 4, true, false},
        {"right on a middle day", 3, TStandardGesture::sgiRight, 2, true, false},
        {"left on the last day", 6, TStandardGesture::sgiLeft, 6, true, false},
        {"right on the last day", 6, TStandardGesture::sgiRight, 5, true, false},
        {"up on a middle day", 3, TStandardGesture::sgiUp, 3, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // The schedule page open, as a tap on its tile leaves it.
        Form->MenuPage->SetVisible(false);
        // Restored for every row, because the right swipe on the first day hides this page and
        // shows the menu.
        Form->SchedulePage->SetVisible(true);
        Form->ScheduleDays->SetTabIndex(row.From);

        TGestureEventInfo info;
        info.GestureID = row.Gesture;
        // Starts as the opposite of the expected value, so the handler has to write it in both
        // cases; leaving it untouched fails the row.
        bool handled = !row.Handled;
        Form->ScheduleGesture(Form->ScheduleDays->Tab(row.From), info, handled);

        EXPECT_EQ(handled, row.Handled);
        EXPECT_EQ(Form->ScheduleDays->TabIndex(), row.To);
        EXPECT_EQ(Form->MenuPage->Visible(), row.Menu);
        EXPECT_EQ(Form->SchedulePage->Visible(), !row.Menu);
    }
    // The new day slides in from the side and comes to rest in place.
    Form->ScheduleDays->SetTabIndex(0);
    bool handled = false;
    // No sender is passed: the handler moves on from the selected tab, not from the control that
    // was swiped.
    Form->ScheduleGesture(nullptr, TGestureEventInfo{TStandardGesture::sgiLeft, {}}, handled);
    TTabItem* second = Form->ScheduleDays->Tab(1);
    // Checked before any events are processed, so the slide can't have finished yet and the tab
    // still stands to the right.
    EXPECT_GT(second->Position().x(), 0);
    // Waiting runs the event loop, which lets the slide advance. It has to end at exactly 0, not
    // merely near it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->Position().x() == 0; }, 2000));
}

TEST_F(ScheduleTest, DemoStationScheduleShowsEveryFeature)
{
    // Takes the schedule from the source tree, while the configuration around it is still the one
    // built by LoadWith.
    QFile file(QStringLiteral(TOLVANE_SOURCE_DIR "/demo/station/livedata/schedule.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    LoadWith(file.readAll());
    ASSERT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();
    ASSERT_EQ(Form->ScheduleDays->TabCount(), 7);
    // The fixture's Wednesday again, so the demo's days have to start with Sunday to match.
    EXPECT_EQ(Form->ScheduleDays->TabIndex(), 3);

    // Each flag is gathered over all blocks or tabs, so one example anywhere in the demo is
    // enough. Editing the demo schedule must keep at least one of each.
    bool dayWithAmpersand = false, showWithAmpersand = false, withoutPicture = false, lengthened = false;
    for (TTabItem* tab : Form->ScheduleDays->Tabs()) {
        // DisplayedText gives what the listener sees, so a doubled ampersand counts as the one
        // shown.
        dayWithAmpersand |= DisplayedText(tab->Text()).contains(u'&');
        for (TRectangle* block : BlocksOf(ColumnOf(tab))) {
            const QList<TControl*> parts = block->Controls();
            showWithAmpersand |= DisplayedText(qobject_cast<TLabel*>(parts[2])->Text()).contains(u'&');
            // A missing frame marks a show without a picture, since a block with its own picture
            // has a solid one.
            withoutPicture |= qobject_cast<TRectangle*>(parts[0])->StrokeKind() == TBrushKind::None;
            // Above the base height of 100 means that the description was long enough to stretch
            // the block.
            lengthened |= block->Height() > 100;
            // Every tag the schedule writes is one the blocks take out.
            const QString description = qobject_cast<TLabel*>(parts[3])->Text();
            // Unlike the flags, this has to hold for every block: a single leftover angle bracket
            // fails, even one meant as text.
            EXPECT_FALSE(description.contains(u'<') || description.contains(u'>')) << description.toStdString();
        }
    }
    EXPECT_TRUE(dayWithAmpersand);
    EXPECT_TRUE(showWithAmpersand);
    EXPECT_TRUE(withoutPicture);
    EXPECT_TRUE(lengthened);
}
