// The configuration entries that become tiles and pages: photo, advert, HTML
// and INFO, and what a document they cannot be built from does.
#include "tests/ui/menu_fixture.h"
#include "ui/toolkit/memo.h"

#include <QPlainTextEdit>

namespace {

// Entries come after the icon folder and the adverts. The folder names must match the ones in
// Icon() and Advert(). By default there are two adverts, so a random pick has a choice; a test
// that needs other pictures, or none, passes its own.
QByteArray Station(const QByteArray& Entries, const QByteArray& Adverts = "<advert>a.png</advert><advert>b.png</advert>")
{
    return "<radioplayer><config><icons>icons/</icons></config><adverts><images>ads/</images>" + Adverts +
           "</adverts>" + Entries + "</radioplayer>";
}

}  // namespace

// Each test writes a station document, runs the startup on it and compares the window's tiles,
// lists and pages with what the entries should give.
class ConfigPagesTest : public MenuTest {
protected:
    // The document has to be in place before the startup runs, because the startup reads it. Some
    // tests call this once per table row on the same server, so they clear the collected error
    // messages first.
    void Load(const QByteArray& Document)
    {
        ServeConfig(Document);
        RunStartup();
    }
    // The parts are joined without a separator, so the base address has to end in a slash.
    QString Icon(const char* Name) const { return Server.BaseURL() + "icons/" + Name; }
    QString Advert(const char* Name) const { return Server.BaseURL() + "ads/" + Name; }
    // Uses the tile's position as the position in the queue. That holds because every tile queues
    // exactly one picture, even one without an icon, which queues "default".
    QString Queued(int Tile) const { return Form->ImageLoadQueue.Strings(Tile); }
    // Searches all descendants and gives null for a page that has no memo.
    TMemo* Body(TLayout* Page) const { return Page->findChild<TMemo*>(); }
};

TEST_F(ConfigPagesTest, PhotoAdvertAndWebLinkEntriesBecomeTilesInDocumentOrder)
{
    // Nine entries give eight tiles, as the hidden photo leaves none. The mixed spellings (HTML
    // and Html, true, True and TRUE) are deliberate: neither element names nor flags depend on
    // case.
    Load(Station(R"(
  <photo><visible>true</visible><icon>now.png</icon><title>On Now</title></photo>
  <advert><visible>true</visible><image>cafe.png</image><link>https://cafe.example/</link></advert>
  <advert><visible>true</visible><image>ferry.png</image></advert>
  <advert><visible>true</visible><image></image><link>https://ignored.example/</link></advert>
  <HTML><visible>true</visible><external>True</external><icon>web.png</icon><source>https://tolvane.example/</source><title>Website</title></HTML>
  <Html><visible>TRUE</visible><icon>blog.png</icon><source>https://tolvane.example/blog</source><title>Blog</title></Html>
  <HTML><visible>true</visible><external>true</external><icon>x.png</icon><title>No source</title></HTML>
  <photo><visible>true</visible><title>Again</title></photo>
  <photo><visible>false</visible><title>Hidden</title></photo>
)"));
    // Checked before the tiles, because an entry that fails ends the walk and would otherwise show
    // up only as a puzzling tile count.
    ASSERT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();

    const struct {
        const char* Name;
        // What a click does: below 999 an index into MenuPages, 999 nothing, from 1000 an index
        // into MenuLinks for a link shown in the app, from 2000 the same for one sent to the
        // desktop. The blog is link 2, so 1002; the website is link 1, so 2001.
        int Tag;
        // Empty where the picture is picked at random, so the loop accepts either default advert.
        QString Queued;
        const char* Caption;  // null: no caption
    } tiles[] = {
        {"On Now", 0, Icon("now.png"), "On Now"},
        {"advert with a link: the link goes to the desktop, the picture from the icons", 2000, Icon("cafe.png"),
         nullptr},
        {"advert without a link: a picture from the adverts", 999, Advert("ferry.png"), nullptr},
        {"advert without an image: a random advert picture, the link unread", 999, QString(), nullptr},
        {"external web link", 2001, Icon("web.png"), "Website"},
        {"in-app web link", 1002, Icon("blog.png"), "Blog"},
        {"external link without an address: an inert picture", 999, Advert("x.png"), "No source"},
        {"second On Now", 1, "default", "Again"},
    };
    // Stops the test on a wrong count, since the loop below reads tiles by index.
    ASSERT_EQ(Form->MenuPage->Controls().size(), int(std::size(tiles)));
    for (int i = 0; i < int(std::size(tiles)); ++i) {
        SCOPED_TRACE(tiles[i].Name);
        EXPECT_EQ(Tile(i)->Tag(), tiles[i].Tag);
        if (tiles[i].Queued.isEmpty()) {
            EXPECT_TRUE(Queued(i) == Advert("a.png") || Queued(i) == Advert("b.png")) << Queued(i).toStdString();
        } else {
            EXPECT_EQ(Queued(i), tiles[i].Queued);
        }
        TLabel* caption = CaptionOf(Tile(i));
        // A null Caption turns into a null string, which equals the QString() used for a tile
        // without a caption.
        EXPECT_EQ(caption ? caption->Text() : QString(), QString::fromUtf8(tiles[i].Caption));
    }
    EXPECT_EQ(Form->MenuPages.Objects(0), Form->OnNowPage);
    // Both On Now tiles open the one shared page, yet each has its own place in the list, hence
    // the tags 0 and 1.
    EXPECT_EQ(Form->MenuPages.Objects(1), Form->OnNowPage);
    EXPECT_EQ(Form->MenuLinks.Strings(0), QStringLiteral("https://cafe.example/"));
    EXPECT_EQ(Form->MenuLinks.Strings(1), QStringLiteral("https://tolvane.example/"));
    EXPECT_EQ(Form->MenuLinks.Strings(2), QStringLiteral("https://tolvane.example/blog"));
    // External and in-app links share one list in document order. The advert without an image and
    // the web link without a source add nothing to it, so later indexes do not shift.
    EXPECT_EQ(Form->MenuLinks.Count(), 3);
    // The now-playing picture goes to the latest On Now tile.
    EXPECT_EQ(Form->OnNowTileBitmap, PictureOf(Tile(7))->FillBitmap());
}

TEST_F(ConfigPagesTest, AnInfoEntryBuildsAPageWithItsHeadingAndParagraphs)
{
    // The document escapes the references once more, as station files do.
    Load(Station(R"(
  <INFO><visible>true</visible><title>About &amp; Us</title><icon>about.png</icon>
    <Text>Fish &amp;amp; chips</Text>
    <text>caf&amp;#233; &amp;lt;b&amp;gt; &amp;quot;q&amp;quot; &amp;#128512; &amp;nbsp; &amp;#12</text>
    <Note>passed over</Note>
    <TEXT>&amp;amp;amp;</TEXT>
    <Size>24</Size>
  </INFO>)"));
    ASSERT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();
    ASSERT_EQ(Form->MenuPages.Count(), 1);
    TLayout* page = Form->MenuPages.Objects(0);
    // The title is unescaped once, by the XML parser, and its "&" stays single, unlike in the
    // memo's lines below.
    EXPECT_EQ(Form->MenuPages.Strings(0), QStringLiteral("About & Us"));

    EXPECT_EQ(page->parentWidget(), Form->Layout3);
    EXPECT_EQ(page->Align(), TAlignLayout::Client);
    EXPECT_FALSE(page->Visible());
    EXPECT_TRUE(page->HitTest());
    EXPECT_EQ(page->GestureManager(), Form->GestureManager1);
    EXPECT_EQ(page->StandardGestures(), GestureBit(TStandardGesture::sgiRight));
    EXPECT_TRUE(bool(page->OnGesture));

    auto* heading = page->findChild<TText*>();
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->Text(), QStringLiteral("About & Us"));  // as written: the text control hides the "&"
    EXPECT_EQ(heading->Align(), TAlignLayout::Top);
    EXPECT_EQ(heading->TextSettings().FontSize, 40);
    EXPECT_EQ(heading->TextSettings().FontColor, 0xFF002A46u);
    EXPECT_EQ(heading->TextSettings().HorzAlign, TTextAlign::Center);
    EXPECT_FALSE(heading->TextSettings().WordWrap);
    EXPECT_FALSE(heading->HitTest());

    TMemo* body = Body(page);
    ASSERT_TRUE(body);
    // The parser undoes one level of escaping, the page a second, and then each "&" left is
    // doubled for the memo. So "&amp;amp;amp;" becomes "&amp;amp;", then "&amp;", then "&&amp;". A
    // name it does not know (nbsp) and a number without its semicolon (#12) stay as text.
    const QStringList lines = {
        QStringLiteral("Fish && chips"),
        QString::fromUtf8("caf\xC3\xA9 <b> \"q\" \xF0\x9F\x98\x80 &&nbsp; &&#12"),
        QStringLiteral("&&amp;"),
    };
    EXPECT_EQ(body->Lines(), lines);
    // Lines() keeps the doubled form; the editor inside shows a single "&".
    EXPECT_EQ(body->Editor()->toPlainText().split(u'\n').first(), QStringLiteral("Fish & chips"));
    // The size after the paragraphs applies to all of them.
    EXPECT_EQ(body->Editor()->font().pixelSize(), 24);
    EXPECT_TRUE(body->Editor()->isReadOnly());
    EXPECT_EQ(body->Editor()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(body->Editor()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(body->Align(), TAlignLayout::Client);
    EXPECT_EQ(body->Margins(), (TBounds{10, 0, 10, 0}));
    // The memo fills the page under the heading and gets the mouse or touch there first, so it
    // needs the same gesture set-up as the page.
    EXPECT_EQ(body->GestureManager(), Form->GestureManager1);
    EXPECT_EQ(body->StandardGestures(), GestureBit(TStandardGesture::sgiRight));

    // Its tile opens it.
    EXPECT_EQ(Queued(0), Icon("about.png"));
    Tile(0)->Click();
    EXPECT_TRUE(page->Visible());
    EXPECT_FALSE(Form->MenuPage->Visible());
}

TEST_F(ConfigPagesTest, InfoColoursAndSizesTakeTheLastValueForTheWholePage)
{
    const struct {
        const char* Name;
        QByteArray Children;
        // Eight hexadecimal digits, alpha first. Six digits leave the alpha at 0, so "0000FF" is a
        // blue that cannot be seen.
        QRgb Colour;  // 0: the style's colour stays
        // Without a Size element the text is 16 pixels high.
        int Size;
    } rows[] = {
        {"opaque blue", "<Text>x</Text><Colour>FF0000FF</Colour>", 0xFF0000FF, 16},
        {"six digits have no alpha: invisible", "<Colour>0000FF</Colour><Text>x</Text>", 0x000000FF, 16},
        {"a later colour and size replace earlier ones",
         "<Colour>FF0000FF</Colour><Size>12</Size><Text>x</Text><colour>ff186331</colour><SIZE>18</SIZE>",
         0xFF186331, 18},
        {"no text, no colour, no size", "", 0, 16},
        {"a size past any screen is held to 1000", "<Size>99999</Size>", 0, 1000},
        {"a size below 1 is held to 1", "<Size>-5</Size>", 0, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Errors.Messages.clear();
        Load(Station("<INFO><visible>true</visible><title>T</title>" + row.Children + "</INFO>"));
        ASSERT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();
        TMemo* body = Body(Form->MenuPages.Objects(0));
        EXPECT_EQ(body->Editor()->font().pixelSize(), row.Size);
        // rgba() keeps the alpha; rgb() would report every colour as opaque and fail the six-digit
        // row.
        const QRgb shown = body->Editor()->palette().color(QPalette::Text).rgba();
        if (row.Colour) {
            EXPECT_EQ(shown, row.Colour);
        } else {
            // A fresh widget supplies the style's own text colour, so the row does not depend on
            // the desktop theme.
            EXPECT_EQ(shown, QWidget().palette().color(QPalette::Text).rgba());
        }
        // The count is case-sensitive, so rows have to write the tag exactly as "<Text>".
        EXPECT_EQ(body->Lines().size(), row.Children.count("<Text>"));
    }
}

TEST_F(ConfigPagesTest, AnEntryThatCannotBeBuiltEndsTheWalkAndKeepsWhatWasBuilt)
{
    const QByteArray before = "<photo><visible>true</visible><title>On Now</title></photo>";
    // Would add a link and a second tile if the walk went on past the failing entry.
    const QByteArray after = "<HTML><visible>true</visible><source>https://x.example/</source></HTML>";
    const struct {
        const char* Name;
        QByteArray Entry;
        QByteArray Adverts;
        const char* MessagePart;
        // Counted by memos, so a page that failed before its body was made counts as 0.
        int PagesBuilt;  // information pages left in the page area
        QStringList LinesBuilt;
    } rows[] = {
        {"size that is no whole number",
         "<INFO><visible>true</visible><title>About</title><Text>kept</Text><Size>12pt</Size><Text>lost</Text></INFO>",
         "<advert>a.png</advert>", "12pt", 1, {"kept"}},
        {"empty size", "<INFO><visible>true</visible><title>About</title><Size/></INFO>", "", "whole number", 1, {}},
        {"colour that is no hexadecimal", "<INFO><visible>true</visible><title>About</title><Colour>GG0000</Colour></INFO>",
         "", "GG0000", 1, {}},
        {"empty colour", "<INFO><visible>true</visible><title>About</title><Colour></Colour></INFO>", "", "hexadecimal",
         1, {}},
        {"advert to pick while there are no advert pictures", "<advert><visible>true</visible></advert>", "",
         "advert", 0, {}},
        // The page is made before its heading reads the title, and stays without heading or body.
        {"markup in a title", "<INFO><visible>true</visible><title>About <b>us</b></title></INFO>", "", "title", 0,
         {}},
        {"markup in a web link's title", "<HTML><visible>true</visible><title><i>Blog</i></title></HTML>", "",
         "title", 0, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Errors.Messages.clear();
        Load(Station(before + row.Entry + after, row.Adverts));
        // The walk ends at the first failure, so there is one message, and it must exist before
        // [0] is read.
        ASSERT_EQ(Errors.Messages.size(), 1);
        EXPECT_TRUE(Errors.Messages[0].contains(QLatin1String(row.MessagePart))) << Errors.Messages[0].toStdString();
        // The tile before the failing entry stays; the failing entry has none, and nothing after it was built.
        ASSERT_EQ(Form->MenuPage->Controls().size(), 1);
        // Only the On Now page is listed: an information page joins the list once it is complete,
        // so a half-built one has no tile to open it.
        EXPECT_EQ(Form->MenuPages.Count(), 1);
        EXPECT_EQ(Form->MenuLinks.Count(), 0);
        // Looks in the page area because half-built pages are missing from MenuPages. Pages left
        // from an earlier row would be counted too, which is why each row deletes its own at the
        // end.
        const QList<TMemo*> bodies = Form->Layout3->findChildren<TMemo*>();
        EXPECT_EQ(bodies.size(), row.PagesBuilt);
        if (!bodies.isEmpty()) {
            EXPECT_EQ(bodies.last()->Lines(), row.LinesBuilt);
        }
        // Built pages go with the window; this test builds a fresh one each time.
        for (TMemo* body : bodies)
            delete body->parentWidget();
    }
}

// Only elements are entries: a processing instruction's target or a comment's
// text can spell an entry's name, and neither is one.
TEST_F(ConfigPagesTest, ProcessingInstructionsAndCommentsAreNeverEntries)
{
    // Each decoy sits where a real element of that name would count: at the top level, among the
    // adverts and inside an INFO entry.
    Load("<radioplayer><?schedule tabs?><?advert pi.png?><!--photo-->\n"
         "<config><icons>icons/</icons></config>\n"
         "<adverts><images>ads/</images><?advert pi.png?><!--advert-->\n<advert>a.png</advert></adverts>\n"
         "<INFO><visible>true</visible><title>T</title><?Text pi line?><!--Text-->\n<Text>one</Text><?Size x?></INFO>"
         "</radioplayer>");
    // Also covers the Size decoy: read as an element, its "x" is no whole number and would have
    // ended the walk with a message.
    ASSERT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();
    EXPECT_NE(Form->ScheduleDays->TabPosition(), TTabPosition::Top);
    ASSERT_EQ(Form->AdvertImages.Count(), 1);
    EXPECT_EQ(Form->AdvertImages.Strings(0), QStringLiteral("a.png"));
    // The one page is the INFO entry's; the "photo" comment made no On Now page.
    ASSERT_EQ(Form->MenuPages.Count(), 1);
    ASSERT_TRUE(Body(Form->MenuPages.Objects(0)));
    EXPECT_EQ(Body(Form->MenuPages.Objects(0))->Lines(), QStringList({QStringLiteral("one")}));
}
