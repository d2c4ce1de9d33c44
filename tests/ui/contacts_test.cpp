// The contacts page from the configuration, and what its rows do.
#include "tests/ui/menu_fixture.h"
#include "tests/ui/url_capture.h"

namespace {

// Read by the first and third tests. Some entries are there for their edge cases: the Instagram
// text has a blank on either side, Address4 is left out, and the Instagram link is a single
// character.
const QByteArray Contacts = R"(<radioplayer><config><icons>icons/</icons></config>
  <Contacts>
    <visible>TRUE</visible>
    <Email>studio@tolvane.example.org</Email>
    <Phone>(01) 234-5</Phone>
    <Facebook>Friends page</Facebook>
    <Twitter>@tolvane</Twitter>
    <Instagram> @tolvane.radio </Instagram>
    <Address1>Tolvane Radio</Address1>
    <Address2>Harbour House</Address2>
    <Address3>Tolvane</Address3>
    <FacebookLink>https://friends.example.com/tolvane</FacebookLink>
    <TwitterLink>https://chirp.example.com/tolvane</TwitterLink>
    <InstagramLink>x</InstagramLink>
    <icon>contacts.png</icon>
    <title>Contact Us</title>
  </Contacts>
</radioplayer>)";

}  // namespace

TEST_F(MenuTest, ContactsFillTheRowsAndAddTheirTile)
{
    ServeConfig(Contacts);
    RunStartup();
    // The recorder keeps what the window would have reported, so a failed reload ends the test
    // here with its reason rather than as a string of wrong labels.
    ASSERT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();

    const struct {
        TLabel* Row;
        const char* Text;
    } rows[] = {
        {Form->EmailAddress, "studio@tolvane.example.org"},
        {Form->PhoneNumber, "(01) 234-5"},
        {Form->Facebook, "Friends page"},
        {Form->Twitter, "@tolvane"},
        {Form->Instagram, " @tolvane.radio "},  // as written
        {Form->Address1, "Tolvane Radio"},
        {Form->Address2, "Harbour House"},
        {Form->Address3, "Tolvane"},
        {Form->Address4, ""},  // missing: blank
    };
    for (const auto& row : rows) {
        // These rows carry no name of their own, so the label's object name tells which one
        // failed.
        SCOPED_TRACE(qPrintable(row.Row->objectName()));
        EXPECT_EQ(row.Row->Text(), QString::fromUtf8(row.Text));
    }
    EXPECT_EQ(Form->Station.FacebookURL, QStringLiteral("https://friends.example.com/tolvane"));
    EXPECT_EQ(Form->Station.TwitterURL, QStringLiteral("https://chirp.example.com/tolvane"));
    // Even a one-character link is stored as written; it is the click that ignores it, as the last
    // test shows.
    EXPECT_EQ(Form->Station.InstagramURL, QStringLiteral("x"));

    // Tile(0) is used below, so the test can't go on without exactly one tile.
    ASSERT_EQ(Form->MenuPage->Controls().size(), 1);
    // A tile's Tag is the index of its page in MenuPages.
    EXPECT_EQ(Form->MenuPages.Objects(Tile(0)->Tag()), Form->ContactsPage);
    // The queued address is the base URL, the icons folder and the icon's name run together:
    // "icons/" and "contacts.png" give "icons/contacts.png".
    EXPECT_EQ(Form->ImageLoadQueue.Strings(0), Server.BaseURL() + QStringLiteral("icons/contacts.png"));
    EXPECT_EQ(CaptionOf(Tile(0))->Text(), QStringLiteral("Contact Us"));
}

// The value of visible counts only as "true", in whatever case, and the element's own name matches
// in either case too, but Email must be spelt exactly so. A skipped element leaves the label at
// "EmailAddress", while one that is shown without an Email blanks it.
TEST_F(MenuTest, ContactsThatAreNotShownOrNamedOtherwise)
{
    const struct {
        const char* Name;
        QByteArray Entries;
        int Tiles;
        const char* Email;
    } rows[] = {
        {"visible yes skips the element", "<contacts><visible>yes</visible><Email>a@b</Email></contacts>", 0,
         "EmailAddress"},
        {"visible 1 skips it", "<contacts><visible>1</visible><Email>a@b</Email></contacts>", 0, "EmailAddress"},
        {"email in lower case is not Email", "<contacts><visible>true</visible><email>a@b</email></contacts>", 1, ""},
        {"two elements: the second wins, two tiles",
         "<contacts><visible>true</visible><Email>first@x</Email></contacts>"
         "<CONTACTS><visible>True</visible><Email>second@x</Email></CONTACTS>",
         2, "second@x"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // A new window for each row, so that tiles and texts of the row before don't count.
        // RunStartup acts on Form, so this window's timer is fired and its fetches awaited by
        // hand.
        auto form = std::make_unique<TForm1>();
        ServeConfig("<radioplayer>" + row.Entries + "</radioplayer>");
        form->StartupTimer->Fire();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Work.DocumentFetches.Running() == 0; }, 20000));
        EXPECT_EQ(form->MenuPage->Controls().size(), row.Tiles);
        EXPECT_EQ(form->EmailAddress->Text(), QString::fromUtf8(row.Email));
        // Both tiles of a repeated element lead to the one contacts page.
        for (int i = 0; i < row.Tiles; ++i)
            EXPECT_EQ(form->MenuPages.Objects(i), form->ContactsPage);
    }
}

TEST_F(MenuTest, ContactRowsHandTheirAddressesToTheDesktop)
{
    UrlCapture desktop;
    ServeConfig(Contacts);
    RunStartup();
    ShowWindow();
    ShowMenu();
    Tile(0)->Click();
    WaitUntilInPlace(Form->ContactsPage);

    // The rows run in order on one window, and what a Set changes stays changed: the e-mail
    // address emptied in the third row is still empty until the last row replaces it. Rows that
    // need the configured values must therefore come before those that alter them. An empty Opened
    // means that the click hands nothing to the desktop.
    const struct {
        const char* Name;
        std::function<void()> Set;  // before the click
        QWidget* Clicked;
        QStringList Opened;
    } rows[] = {
        {"e-mail address", nullptr, Form->EmailAddress, {"mailto://studio@tolvane.example.org"}},
        {"e-mail symbol does the same", nullptr, Form->EmailImage, {"mailto://studio@tolvane.example.org"}},
        {"empty e-mail address", [&] { Form->EmailAddress->SetText(QString()); }, Form->EmailImage, {"mailto://"}},
        {"phone: no dialer on the desktop", nullptr, Form->PhoneNumber, {}},
        {"phone symbol", nullptr, Form->PhoneImage, {}},
        {"address rows do nothing", nullptr, Form->Address2, {}},
        {"address symbol does nothing", nullptr, Form->AddressImage, {}},
        {"facebook", nullptr, Form->Facebook, {"https://friends.example.com/tolvane"}},
        {"facebook symbol", nullptr, Form->FacebookImage, {"https://friends.example.com/tolvane"}},
        {"twitter symbol", nullptr, Form->TwitterImage, {"https://chirp.example.com/tolvane"}},
        {"instagram link of one character", nullptr, Form->Instagram, {}},
        {"instagram link, set later",
         [&] { Form->Station.InstagramURL = QStringLiteral("https://snaps.example.com/t"); },
         Form->InstagramImage,
         {"https://snaps.example.com/t"}},
        {"a link of another scheme is dropped",
         [&] { Form->Station.TwitterURL = QStringLiteral("file:///etc/passwd"); },
         Form->Twitter,
         {}},
        {"an e-mail address that asks for an attachment is dropped",
         [&] { Form->EmailAddress->SetText(QStringLiteral("a@b.example?attach=/etc/passwd")); },
         Form->EmailAddress,
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // One capture serves all rows, so addresses from the row before must go first.
        desktop.Opened.clear();
        // Rows without a Set hold an empty function, and calling that would throw.
        if (row.Set)
            row.Set();
        QTest::mouseClick(row.Clicked, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(desktop.Opened, row.Opened);
        // Whether its address was opened or dropped, a click leaves the listener on the contacts
        // page.
        EXPECT_TRUE(Form->ContactsPage->Visible());
    }
}
