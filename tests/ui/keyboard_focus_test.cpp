// Where the keyboard focus goes as a keyboard and screen-reader listener
// moves about: onto a page a tile opens and back onto that tile, past the
// contact rows the station left empty, between day tabs with the arrow keys;
// the status line read whole; Ctrl+Q.
#include "tests/ui/menu_fixture.h"
#include "ui/update/Unit2.h"

#include <QAccessible>
#include <QImage>
#include <QKeyEvent>

namespace {

// Contacts with only an e-mail address and two address lines, a schedule of
// three days, an information page and the On Now page.
const QByteArray Station = R"(<radioplayer>
  <config><icons>icons/</icons></config>
  <photo><visible>true</visible><title>On Now</title></photo>
  <contacts><visible>true</visible><Email>studio@example.org</Email><Address1>Harbour House</Address1>
    <Address3>Tolvane</Address3><title>Contact Us</title></contacts>
  <schedule><visible>true</visible><source>livedata/schedule.xml</source><images>shows/</images>
    <title>Schedule</title></schedule>
  <INFO><visible>true</visible><title>About Us</title><Text>One</Text></INFO>
</radioplayer>)";

const QByteArray Schedule = R"(<schedule>
  <Day><name>Sunday</name><show><time>06:00</time><name>Morning Tide</name></show></Day>
  <Day><name>Monday</name><show><time>12:00</time><name>Harbour News</name></show></Day>
  <Day><name>Tuesday</name></Day>
</schedule>)";

QString AccessibleName(QWidget* Control)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Control);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// Every element of the accessible tree below Root, depth first.
void Walk(QAccessibleInterface* Root, QList<QAccessibleInterface*>& Elements)
{
    for (int i = 0; i < Root->childCount(); ++i)
        if (QAccessibleInterface* child = Root->child(i)) {
            Elements.append(child);
            Walk(child, Elements);
        }
}

}   // namespace

class KeyboardFocusTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        ServeConfig(Station);
        Server.ServeText("/livedata/schedule.xml", Schedule);
        // A Monday: the second day is the one selected.
        Form->Options.ScheduleToday = [] { return QDate(2024, 1, 8); };
        RunStartup();
        ASSERT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();
        ASSERT_EQ(Form->MenuPage->Controls().size(), 4);
        ShowWindow();
        ShowMenu();
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }

    QWidget* Focused() const { return Form->focusWidget() ? Form->focusWidget() : Form.get(); }
};

TEST_F(KeyboardFocusTest, APageTakesTheFocusOnItsFirstControlAndGivesItBackToItsTile)
{
    TLayout* infoPage = Form->MenuPages.Objects(3);
    const struct {
        const char* Name;
        int Tile;
        TLayout* Page;
        QWidget* Focus;   // null: the page itself
        QAccessible::Role Role;
        const char* Named;
    } rows[] = {
        {"the On Now page has no control: the page, named", 0, Form->OnNowPage, nullptr, QAccessible::Pane, "On Now"},
        {"contacts: the e-mail link", 1, Form->ContactsPage, Form->EmailAddress, QAccessible::Link,
         "studio@example.org"},
        {"the schedule: today's tab", 2, Form->SchedulePage, Form->ScheduleDays->Tab(1), QAccessible::PageTab,
         "Monday"},
        {"an information page: the page, named", 3, infoPage, nullptr, QAccessible::Pane, "About Us"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Reached as a keyboard listener does: onto the tile, then Enter.
        Tile(row.Tile)->setFocus();
        QTest::keyClick(Focused(), Qt::Key_Return);
        ASSERT_TRUE(row.Page->Visible());
        QWidget* expected = row.Focus ? row.Focus : row.Page;
        EXPECT_EQ(Focused(), expected) << Focused()->objectName().toStdString();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Focused());
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), row.Role);
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(row.Named));
        EXPECT_TRUE(accessible->state().focusable);
        EXPECT_TRUE(accessible->state().focused);

        // Escape goes back to the menu, onto the tile that opened the page.
        WaitUntilInPlace(row.Page);
        EXPECT_TRUE(ReleaseKey(Focused(), Qt::Key_Escape));
        ASSERT_TRUE(Form->MenuPage->Visible());
        EXPECT_EQ(Focused(), Tile(row.Tile));
        EXPECT_FALSE(AccessibleName(Focused()).isEmpty());
        // Tab goes on from there, not from the top of the window.
        QTest::keyClick(Focused(), Qt::Key_Tab);
        EXPECT_EQ(Focused(), row.Tile + 1 < 4 ? Tile(row.Tile + 1) : static_cast<QWidget*>(Form->MenuButton));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->FloatAnimation2->Running(); }, 2000));
    }

    // From a page holding the focus itself, Tab goes on to what follows it.
    Tile(0)->setFocus();
    QTest::keyClick(Focused(), Qt::Key_Return);
    ASSERT_EQ(Focused(), Form->OnNowPage);
    WaitUntilInPlace(Form->OnNowPage);
    QTest::keyClick(Focused(), Qt::Key_Tab);
    EXPECT_EQ(Focused(), Form->MenuButton);
    QTest::keyClick(Focused(), Qt::Key_Backtab);
    EXPECT_NE(Focused(), Form->OnNowPage);
    EXPECT_FALSE(AccessibleName(Focused()).isEmpty());

    // Back with no tile to go to (the menu shown from the logo): the menu, named.
    Form->MenuButtonClick(nullptr);
    Form->LogoImageClick(nullptr);
    EXPECT_EQ(Focused(), Form->MenuPage);
    EXPECT_EQ(AccessibleName(Form->MenuPage), QStringLiteral("Menu"));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();
}

TEST_F(KeyboardFocusTest, ContactRowsTheStationLeftEmptyAreNeitherFocusableNorRead)
{
    Tile(1)->Click();
    ASSERT_TRUE(Form->ContactsPage->Visible());
    WaitUntilInPlace(Form->ContactsPage);

    // Everything of the page a reader meets has a name.
    QAccessibleInterface* page = QAccessible::queryAccessibleInterface(Form->ScrollBox2);
    ASSERT_NE(page, nullptr);
    QList<QAccessibleInterface*> tree;
    Walk(page, tree);
    QStringList read;
    for (QAccessibleInterface* each : tree) {
        if (each->role() == QAccessible::Client)
            continue;   // the scrolled area around the rows
        EXPECT_FALSE(each->text(QAccessible::Name).isEmpty())
            << each->object()->objectName().toStdString() << " is read with no name";
        read.append(each->object()->objectName());
    }
    EXPECT_EQ(read, QStringList({QStringLiteral("EmailImage"), QStringLiteral("EmailAddress"),
                                 QStringLiteral("AddressImage"), QStringLiteral("Address1"),
                                 QStringLiteral("Address3")}));

    // Round after round, Tab stops at the e-mail link and nowhere else on the page.
    QStringList stops;
    Form->EmailAddress->setFocus();
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(Focused(), Qt::Key_Tab);
        if (Focused()->parentWidget() == Form->ScrollBox2->Content())
            stops.append(Focused()->objectName());
    }
    EXPECT_TRUE(stops.contains(QStringLiteral("EmailAddress")));
    stops.removeAll(QStringLiteral("EmailAddress"));
    EXPECT_TRUE(stops.isEmpty()) << stops.join(u' ').toStdString();

    // The empty rows are still drawn, and a filled row is read again.
    EXPECT_FALSE(Form->PhoneNumber->isHidden());
    Form->PhoneNumber->SetText(QStringLiteral("0123 456789"));
    EXPECT_EQ(AccessibleName(Form->PhoneNumber), QStringLiteral("0123 456789"));
}

TEST_F(KeyboardFocusTest, ArrowsHomeAndEndMoveBetweenTheDays)
{
    Tile(2)->Click();
    ASSERT_EQ(Focused(), Form->ScheduleDays->Tab(1));
    const struct {
        int Key;
        int Then;
    } steps[] = {{Qt::Key_Right, 2}, {Qt::Key_Right, 2}, {Qt::Key_Home, 0}, {Qt::Key_Left, 0},
                 {Qt::Key_Right, 1}, {Qt::Key_End, 2},   {Qt::Key_Left, 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(QKeySequence(step.Key).toString().toStdString() + " to day " + std::to_string(step.Then));
        QTest::keyClick(Focused(), Qt::Key(step.Key));
        EXPECT_EQ(Form->ScheduleDays->TabIndex(), step.Then);
        EXPECT_EQ(Focused(), Form->ScheduleDays->Tab(step.Then));
    }
    // Elsewhere the arrows are not taken: Home on the menu still scrolls, no day changes.
    Form->MenuButtonClick(nullptr);
    QTest::keyClick(Focused(), Qt::Key_End);
    EXPECT_EQ(Form->ScheduleDays->TabIndex(), 1);
}

TEST_F(KeyboardFocusTest, TheStatusLineIsCutWithAnEllipsisAndReadWhole)
{
    const QString error = QStringLiteral("Could not connect to http://127.0.0.1:9/livedata/radioplayer.xml: "
                                         "Connection refused");
    Form->PlayerStatus->SetText(error);
    QAccessibleInterface* status = QAccessible::queryAccessibleInterface(Form->PlayerStatus);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(QAccessible::Name), error);
    EXPECT_EQ(status->text(QAccessible::Description), error);
    EXPECT_TRUE(Form->PlayerStatus->toolTip().contains(error)) << Form->PlayerStatus->toolTip().toStdString();

    // Drawn as the text cut to the line's width with an ellipsis at its end.
    const QFontMetricsF metrics(Form->PlayerStatus->EffectiveFont());
    const QString cut = metrics.elidedText(error, Qt::ElideRight, Form->PlayerStatus->width());
    ASSERT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    const QImage drawn = Form->PlayerStatus->grab().toImage();
    Form->PlayerStatus->SetText(cut);
    EXPECT_EQ(drawn, Form->PlayerStatus->grab().toImage());
    // A short one is drawn as it is.
    Form->PlayerStatus->SetText(QStringLiteral("Playing"));
    EXPECT_EQ(status->text(QAccessible::Description), QStringLiteral("Playing"));
}

TEST_F(KeyboardFocusTest, CtrlQClosesTheWindowAsItsTitleBarDoes)
{
    for (const bool fromTheNotice : {false, true}) {
        SCOPED_TRACE(fromTheNotice ? "from the update notice" : "from the window");
        if (fromTheNotice) {
            Form = NewForm();
            Form->StartupTimer->SetEnabled(false);
            ShowWindow();
            Server.ServeText("/livedata/radioplayerupdate.xml", "<update><Version>5</Version><L>new</L></update>");
            Form->CheckForUpdate();
            ASSERT_TRUE(DocumentsArrived());
        }
        auto* notice = Form->findChild<TUpdateForm*>();
        ASSERT_EQ(notice != nullptr, fromTheNotice);
        QWidget* keyboard = Form.get();
        if (notice) {
            notice->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(notice));
            keyboard = notice;
        }
        bool closed = false;
        QObject::connect(Form.get(), &TForm::Closed, Form.get(), [&] { closed = true; });
        QTest::keyClick(keyboard, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_TRUE(closed);
        EXPECT_EQ(Form->Playback.Phase(), TPlaybackPhase::Closing);
        EXPECT_FALSE(Form->isVisible());
    }
}
