// The window as a screen reader and the keyboard find it: the names, roles and
// actions of the controls a listener acts on, the texts read out, and Tab,
// Shift+Tab, Enter and Space.
#include "tests/ui/menu_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QKeyEvent>

namespace {

struct Seen {
    QAccessible::Role Role;
    QString Name;
    bool Acts;
};

Seen SeenBy(QWidget* Control)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Control);
    if (!accessible)
        return {QAccessible::NoRole, {}, false};
    QAccessibleActionInterface* actions = accessible->actionInterface();
    return {accessible->role(), accessible->text(QAccessible::Name),
            actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction())};
}

void PressByAccessibility(QWidget* Control)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Control);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

}   // namespace

class AccessibilityTest : public MenuTest {
protected:
    void BuildMenu()
    {
        Form->AddMenuTile(Form->OnNowPage, QStringLiteral("On Now"), {}, {});
        Form->AddMenuTile(nullptr, {}, QStringLiteral("advert.png"), {});
        Form->AddMenuTile(Form->ContactsPage, QStringLiteral("Tea && Cake"), {}, {});
        for (const char* day : {"Monday", "Tuesday"}) {
            auto* tab = new TTabItem(Form->ScheduleDays);
            tab->SetText(QString::fromLatin1(day));
        }
        Form->PlayButton->SetVisible(true);
        ShowMenu();
    }

    void Check(const char* What, QWidget* Control, QAccessible::Role Role, const QString& Name, bool Acts)
    {
        SCOPED_TRACE(What);
        const Seen seen = SeenBy(Control);
        EXPECT_EQ(seen.Role, Role);
        EXPECT_EQ(seen.Name, Name);
        EXPECT_EQ(seen.Acts, Acts);
    }
};

TEST_F(AccessibilityTest, ControlsHaveNamesRolesAndActions)
{
    BuildMenu();
    Form->PhoneNumber->SetText(QStringLiteral("0123 456789"));
    Form->Address1->SetText(QStringLiteral("1 Harbour Road"));
    Check("play", Form->PlayButton, QAccessible::Button, QStringLiteral("Play"), true);
    Check("stop", Form->StopButton, QAccessible::Button, QStringLiteral("Stop"), true);
    Check("back", Form->MenuButton, QAccessible::Button, QStringLiteral("Back to menu"), true);
    Check("house", Form->HomeIcon, QAccessible::Button, QStringLiteral("Home"), true);
    Check("tile", Tile(0), QAccessible::Button, QStringLiteral("On Now"), true);
    Check("picture tile", Tile(1), QAccessible::Button, QStringLiteral("Advert"), true);
    Check("caption as shown", Tile(2), QAccessible::Button, QStringLiteral("Tea & Cake"), true);
    Check("day tab", Form->ScheduleDays->Tab(1), QAccessible::PageTab, QStringLiteral("Tuesday"), true);
    Check("contact row", Form->PhoneNumber, QAccessible::Link, QStringLiteral("0123 456789"), true);
    Check("its symbol", Form->PhoneImage, QAccessible::Graphic, QStringLiteral("0123 456789"), false);
    Check("address line", Form->Address1, QAccessible::StaticText, QStringLiteral("1 Harbour Road"), false);
    Check("now playing", Form->MetaData, QAccessible::StaticText, QStringLiteral("Tolvane Radio"), false);
    Check("status", Form->PlayerStatus, QAccessible::StaticText, QStringLiteral("Connecting..."), false);

    // Names follow the texts.
    Form->PlayerStatus->SetText(QStringLiteral("Stopped"));
    Check("status after a change", Form->PlayerStatus, QAccessible::StaticText, QStringLiteral("Stopped"), false);
}

TEST_F(AccessibilityTest, ActionsDoWhatAClickDoes)
{
    BuildMenu();
    // Play, as its image's click: the stream starts connecting.
    Form->Station.StreamURL = Server.URL("/no-stream.mp3");
    PressByAccessibility(Form->PlayButton);
    EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Connecting..."));
    EXPECT_FALSE(Form->PlayButton->Visible());

    // A tile opens its page; the back button returns to the menu.
    PressByAccessibility(Tile(0));
    EXPECT_TRUE(Form->OnNowPage->Visible());
    EXPECT_FALSE(Form->MenuPage->Visible());
    PressByAccessibility(Form->MenuButton);
    EXPECT_TRUE(Form->MenuPage->Visible());

    // A day tab selects its day.
    PressByAccessibility(Form->ScheduleDays->Tab(1));
    EXPECT_EQ(Form->ScheduleDays->TabIndex(), 1);
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

TEST_F(AccessibilityTest, TabMovesThroughTheControlsAndEnterOrSpaceClicks)
{
    BuildMenu();
    Form->Layout6->SetVisible(true);
    ShowWindow();
    const auto focused = [&]() -> QWidget* { return Form->focusWidget() ? Form->focusWidget() : Form.get(); };

    // Reading order: the house, the play image, the tiles, the back button;
    // hidden controls (the stop image, the pages) are passed over.
    const QList<QWidget*> order{Form->HomeIcon, Form->PlayButton, Tile(0), Tile(1), Tile(2), Form->MenuButton};
    for (QWidget* expected : order) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        EXPECT_EQ(focused(), expected) << (expected ? expected->objectName().toStdString() : "");
    }
    // Round again, and back.
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), Form->HomeIcon);
    QTest::keyClick(focused(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), Form->MenuButton);
    QTest::keyClick(focused(), Qt::Key_Backtab);
    EXPECT_EQ(focused(), Tile(2));

    // The focused control is marked on the screen, around it.
    const QWidget* mark = nullptr;
    for (QWidget* child : Form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<TControl*>(child) && !child->isHidden())
            mark = child;
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->geometry().contains(QRect(Tile(2)->mapTo(Form.get(), QPoint(0, 0)), Tile(2)->size())));

    // Enter opens the focused tile's page as a click does; Space acts too.
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_TRUE(Form->ContactsPage->Visible());
    EXPECT_FALSE(Form->MenuPage->Visible());
    Form->MenuButton->setFocus();
    QTest::keyClick(focused(), Qt::Key_Space);
    EXPECT_TRUE(Form->MenuPage->Visible());

    // A control below the fold is scrolled into view when the focus reaches it.
    Form->SetClientSize(360, 420);
    Form->FormResize(nullptr);
    for (int i = 0; i < 12; ++i)
        Form->AddMenuTile(nullptr, {}, QStringLiteral("advert.png"), {});
    Form->FormResize(nullptr);
    TControl* last = Tile(14);
    ASSERT_NE(last, nullptr);
    Form->MenuButton->setFocus();
    QTest::keyClick(focused(), Qt::Key_Backtab);
    ASSERT_EQ(focused(), last);
    const QRect box(Form->MenuScrollBox->mapTo(Form.get(), QPoint(0, 0)), Form->MenuScrollBox->size());
    EXPECT_TRUE(box.contains(QRect(last->mapTo(Form.get(), QPoint(0, 0)), last->size())));

    // The keys the window had keep their meaning: stopped, the play/pause key starts playback.
    EnterStopped(*Form);
    Form->Station.StreamURL = Server.URL("/no-stream.mp3");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_MediaTogglePlayPause, Qt::NoModifier);
    QCoreApplication::sendEvent(focused(), &release);
    EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Connecting..."));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

TEST_F(AccessibilityTest, TheWindowIsAFrameNamedByItsTitleAndTheStatusLineIsPlainText)
{
    ShowWindow();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(Form.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Tolvane Radio Player"));

    // The status line's tooltip is rich text; what is read is the text itself.
    const QString texts[] = {QStringLiteral("Playing"), QStringLiteral("Connection Lost...Retrying..."),
                             QStringLiteral("HTTP error 502 from <https://radio.example/livedata/radioplayer.xml>")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        Form->PlayerStatus->SetText(text);
        QAccessibleInterface* status = QAccessible::queryAccessibleInterface(Form->PlayerStatus);
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->text(QAccessible::Name), text);
        const QString description = status->text(QAccessible::Description);
        EXPECT_FALSE(description.contains(QLatin1String("<p"))) << description.toStdString();
        EXPECT_TRUE(description.isEmpty() || description == text) << description.toStdString();
    }
}

namespace {

// One element of the accessible tree as a screen reader meets it.
struct Element {
    QAccessible::Role Role;
    QString Name;
    QRect Rect;
    QAccessible::State State;
    int Children;
};

// Every element below (and including) Root, depth first, as the reader walks it.
void Walk(QAccessibleInterface* Root, QList<Element>& Elements)
{
    Elements.append({Root->role(), Root->text(QAccessible::Name), Root->rect(), Root->state(), Root->childCount()});
    for (int i = 0; i < Root->childCount(); ++i)
        if (QAccessibleInterface* child = Root->child(i))
            Walk(child, Elements);
}

QList<Element> WithRole(const QList<Element>& Elements, QAccessible::Role Role)
{
    QList<Element> found;
    std::copy_if(Elements.begin(), Elements.end(), std::back_inserter(found),
                 [Role](const Element& Each) { return Each.Role == Role; });
    return found;
}

}   // namespace

TEST_F(AccessibilityTest, AScreenReaderFindsEveryShowOfEveryDayInTheSchedule)
{
    ServeConfig("<radioplayer><config><icons>icons/</icons></config><schedule><visible>true</visible>"
                "<source>livedata/schedule.xml</source><images>shows/</images><title>Schedule</title>"
                "</schedule></radioplayer>");
    Server.ServeText("/livedata/schedule.xml", R"(<schedule>
  <Day><name>Sunday</name>
    <show><time>06:00</time><name>Morning Tide</name><description>Wake up with the tide</description></show>
    <show><time>10:00</time><name>Fish &amp;amp; Ships</name><description>Boats&lt;BR&gt;and more</description></show>
  </Day>
  <Day><name>Monday</name>
    <show><image>news.png</image><time>12:00</time><name>Harbour News</name><description></description></show>
  </Day>
  <Day><name>Tuesday</name></Day>
</schedule>)");
    // A Monday: the second day is the one selected.
    Form->Options.ScheduleToday = [] { return QDate(2024, 1, 8); };
    RunStartup();
    ShowWindow();
    Form->Loading.Finish();
    Form->MenuButtonClick(nullptr);
    Tile(0)->Click();
    ASSERT_TRUE(Form->SchedulePage->Visible());
    WaitUntilInPlace(Form->SchedulePage);

    QAccessibleInterface* page = QAccessible::queryAccessibleInterface(Form->SchedulePage);
    ASSERT_NE(page, nullptr);
    QList<Element> tree;
    Walk(page, tree);

    // Each show is one item, read as its day and time, name and description;
    // its picture and its lines are not read apart.
    const QList<Element> shows = WithRole(tree, QAccessible::ListItem);
    QStringList names;
    for (const Element& show : shows) {
        names.append(show.Name);
        EXPECT_EQ(show.Children, 0) << show.Name.toStdString();
    }
    EXPECT_EQ(names, QStringList({QStringLiteral("Sunday 06:00, Morning Tide, Wake up with the tide"),
                                  QStringLiteral("Sunday 10:00, Fish & Ships, Boats and more"),
                                  QStringLiteral("Monday 12:00, Harbour News")}));
    // Every day is a list of its shows under a heading of its name.
    QStringList lists, headings;
    for (const Element& list : WithRole(tree, QAccessible::List))
        lists.append(list.Name);
    for (const Element& heading : WithRole(tree, QAccessible::Heading))
        headings.append(heading.Name);
    const QStringList days{QStringLiteral("Sunday"), QStringLiteral("Monday"), QStringLiteral("Tuesday")};
    EXPECT_EQ(lists, days);
    EXPECT_EQ(headings, days);

    // The tabs: today's says it is selected, and each lies on its header,
    // inside the window.
    const QRect window(Form->mapToGlobal(QPoint(0, 0)), Form->size());
    const QList<Element> tabs = WithRole(tree, QAccessible::PageTab);
    ASSERT_EQ(tabs.size(), 3);
    for (int i = 0; i < tabs.size(); ++i) {
        SCOPED_TRACE(tabs[i].Name.toStdString());
        EXPECT_EQ(tabs[i].Name, days[i]);
        EXPECT_TRUE(tabs[i].State.selectable);
        EXPECT_EQ(bool(tabs[i].State.selected), i == 1);
        EXPECT_TRUE(window.contains(tabs[i].Rect)) << "tab at " << tabs[i].Rect.x() << "," << tabs[i].Rect.y();
    }
    // The days not shown are off screen; the day shown is not.
    for (const Element& show : shows)
        EXPECT_EQ(bool(show.State.offscreen), !show.Name.startsWith(QLatin1String("Monday"))) << show.Name.toStdString();

    // Another day selected: the selection follows.
    Form->ScheduleDays->SetTabIndex(0);
    tree.clear();
    Walk(page, tree);
    const QList<Element> after = WithRole(tree, QAccessible::PageTab);
    ASSERT_EQ(after.size(), 3);
    EXPECT_TRUE(after[0].State.selected);
    EXPECT_FALSE(after[1].State.selected);
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}
