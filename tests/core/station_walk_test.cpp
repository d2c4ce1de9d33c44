// The configuration walk as a sequence of calls: what the window builds and
// what the station check reports both follow it.
#include "core/app_error.h"
#include "core/station_walk.h"
#include "core/xml_document.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Writes each call down as one line.
class TRecorder : public TStationWalkReceiver, public TScheduleWalkReceiver {
public:
    // Both receiver interfaces write into this one list, so the order of the lines is the order of
    // the calls.
    QStringList Calls;

    void Settings(const TStationSettings& S) override
    {
        // All texts go into one arg call, which fills the places in a single pass; a percent sign
        // followed by a digit inside a text is therefore not taken for a place.
        Calls << QStringLiteral("settings %1|%2|%3|%4|%5").arg(S.Stream, S.MetaData, S.IconsFolder, S.AdvertsFolder,
                                                               S.AdvertImages.join(u','));
    }
    // The node is left out of the line, so two skipped entries of one type look the same in the
    // list.
    void EntrySkipped(TStationEntryType Type, const TXMLNode&) override
    {
        Calls << QStringLiteral("skipped %1").arg(StationEntryTypeName(Type));
    }
    void Photo(const QString& Icon, const QString& Title) override { Calls << QStringLiteral("photo %1|%2").arg(Icon, Title); }
    void Advert(const QString& Image, const QString& Link) override
    {
        Calls << QStringLiteral("advert %1|%2").arg(Image, Link);
    }
    void HTMLLink(bool External, const QString& Icon, const QString& Source, const QString& Title) override
    {
        Calls << QStringLiteral("html %1|%2|%3|%4").arg(External ? "out" : "in", Icon, Source, Title);
    }
    void ContactsText(TContactsField Field, const QString& Text) override
    {
        Calls << QStringLiteral("contact %1=%2").arg(ContactsFieldName(Field), Text);
    }
    void ContactsTile(const QString& Icon, const QString& Title) override
    {
        Calls << QStringLiteral("contacts %1|%2").arg(Icon, Title);
    }
    void Schedule(const TXMLNode&, const QString& Source, const QString& Images) override
    {
        Calls << QStringLiteral("schedule %1|%2").arg(Source, Images);
    }
    void ScheduleTile(const QString& Icon, const QString& Title) override
    {
        Calls << QStringLiteral("schedule tile %1|%2").arg(Icon, Title);
    }
    void InfoBegin(const QString& Title) override { Calls << QStringLiteral("info %1").arg(Title); }
    void InfoText(const QString& Line) override { Calls << QStringLiteral("text %1").arg(Line); }
    void InfoSize(qint32 Size) override { Calls << QStringLiteral("size %1").arg(Size); }
    // Written in base 16 without padding, so ff0000ff shows in full but a colour with leading
    // zeros comes out shorter.
    void InfoColour(quint32 Colour) override { Calls << QStringLiteral("colour %1").arg(Colour, 0, 16); }
    void InfoEnd(const QString& Icon, const QString& Title) override
    {
        Calls << QStringLiteral("info tile %1|%2").arg(Icon, Title);
    }
    void DayBegin(const QString& DayName) override { Calls << QStringLiteral("day %1").arg(DayName); }
    // The walk hands over the show's node rather than its texts, so the name is read from it here.
    void Show(const TXMLNode& Show, const QString&) override
    {
        Calls << QStringLiteral("show %1").arg(ReadShowFields(Show).Name);
    }
    void DayEnd(const QString&) override { Calls << QStringLiteral("day end"); }
};

// Returns the calls made during a walk. With Raised given, an error of the walk is caught and
// reported through it, and the calls made before the error are still returned. Without it the
// error is thrown on and fails the test.
QStringList Walk(const char* Xml, bool* Raised = nullptr)
{
    TXMLDocument document;
    document.SetXML(QString::fromUtf8(Xml));
    // Parsing stays outside the try, so a mistyped document in a test fails it at once instead of
    // passing for an error of the walk.
    document.SetActive(true);
    // Declared before the try so that the lines survive an exception.
    TRecorder recorder;
    try {
        WalkStationConfiguration(document.DocumentElement(), recorder);
        if (Raised)
            *Raised = false;
    } catch (const EAppError&) {
        if (!Raised)
            throw;
        *Raised = true;
    }
    return recorder.Calls;
}

// Entry names match in any letter case, as INFO and Photo show, but their visible element does
// not: the photo with "Visible" is reported as skipped. The values TRUE and True are both
// accepted. Processing instructions are passed over even when they carry the name of an entry or
// paragraph.
TEST(StationWalk, EntriesInDocumentOrderWithTheirTextsAsRead)
{
    const QStringList calls = Walk(
        "<r><?advert pi.png?><config><stream>S</stream><metadata>M</metadata><icons>i/</icons></config>"
        "<adverts><images>a/</images><advert>1.png</advert><note>x</note><ADVERT>2.png</ADVERT></adverts>"
        "<INFO><visible>TRUE</visible><title>T</title><?Text not a paragraph?><Text>A &amp;amp; B</Text>"
        "<size>12</size><Colour>ff0000ff</Colour></INFO>"
        "<Photo><visible>true</visible><icon>p.png</icon><title>On</title></Photo>"
        "<advert><visible>true</visible><image></image><link>L</link></advert>"
        "<html><visible>true</visible><external>True</external><source>U</source></html>"
        "<photo><Visible>true</Visible></photo>"
        "<contacts><visible>true</visible><Email>e</Email><email>x</email></contacts></r>");
    // Settings come before the entries. The paragraph's text is decoded once by the parser and
    // once more by the walk, and its ampersand is then doubled: "&amp;amp;" becomes "&amp;", then
    // "&", then "&&". Contacts fields follow a fixed order and are reported even when absent, with
    // an empty text; the lower case email element is ignored.
    const QStringList expected{
        QStringLiteral("settings S|M|i/|a/|1.png,2.png"),
        QStringLiteral("info T"),
        QStringLiteral("text A && B"),
        QStringLiteral("size 12"),
        QStringLiteral("colour ff0000ff"),
        QStringLiteral("info tile |T"),
        QStringLiteral("photo p.png|On"),
        // Without an image the link is not read.
        QStringLiteral("advert |"),
        QStringLiteral("html out||U|"),
        QStringLiteral("skipped photo"),
        QStringLiteral("contact Email=e"),
        QStringLiteral("contact Phone="),
        QStringLiteral("contact Facebook="),
        QStringLiteral("contact Twitter="),
        QStringLiteral("contact Instagram="),
        QStringLiteral("contact Address1="),
        QStringLiteral("contact Address2="),
        QStringLiteral("contact Address3="),
        QStringLiteral("contact Address4="),
        QStringLiteral("contact FacebookLink="),
        QStringLiteral("contact TwitterLink="),
        QStringLiteral("contact InstagramLink="),
        QStringLiteral("contacts |"),
    };
    EXPECT_EQ(calls, expected);
}

// Each row holds one entry that cannot be read, and the last recorded call shows how far the walk
// got. Calls already made are not taken back, so a receiver can be left with an entry that was
// begun and not finished.
TEST(StationWalk, AnUnreadableTextEndsTheWalkWhereItStands)
{
    struct TRow {
        const char* Name;
        const char* Xml;
        // The text at fault is read before the call that would carry it: a title with markup
        // leaves only the settings line, as Photo is not called. Within an info entry the calls go
        // out element by element, so "text a" arrives before the bad Size stops the walk and
        // paragraph b is not reached.
        QString LastCall;
    };
    const TRow rows[] = {
        {"markup in a title", "<r><photo><visible>true</visible><title><b>x</b></title></photo><INFO/></r>",
         QStringLiteral("settings ||||")},
        {"size that is no number",
         "<r><INFO><visible>true</visible><Text>a</Text><Size>big</Size><Text>b</Text></INFO></r>",
         QStringLiteral("text a")},
        {"colour that is not hexadecimal", "<r><INFO><visible>true</visible><Colour>blue</Colour></INFO></r>",
         QStringLiteral("info ")},
        {"an advert to pick while no advert picture is listed",
         "<r><adverts><images>a/</images></adverts><photo><visible>true</visible></photo>"
         "<advert><visible>true</visible><link>L</link></advert><photo><visible>true</visible></photo></r>",
         QStringLiteral("photo |")},
        {"a contacts row holding markup",
         "<r><contacts><visible>true</visible><Email>e</Email><Phone><b>1</b></Phone></contacts></r>",
         QStringLiteral("contact Email=e")},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        bool raised = false;
        const QStringList calls = Walk(row.Xml, &raised);
        EXPECT_TRUE(raised);
        // Ends the test here if nothing was recorded, because last() must not be called on an
        // empty list.
        ASSERT_FALSE(calls.isEmpty());
        EXPECT_EQ(calls.last(), row.LastCall);
    }
}

// The settings one by one: a receiver keeps those read before a text that
// cannot be read, as the window keeps the stream's address when the
// now-playing address holds markup.
TEST(StationWalk, SettingsArriveOneByOneUpToOneThatCannotBeRead)
{
    // Adds the single settings to the same list, so their place relative to the closing settings
    // line can be checked. TRecorder does not override this call and can still be created, so the
    // receiver has a default for it.
    class TSettingsRecorder : public TRecorder {
    public:
        void Setting(TStationSetting Which, const QString& Text) override
        {
            // The setting is written as its enumerator's number, so reordering the enumeration
            // changes the expected lines. The text is filled in last and so is not searched for
            // places.
            Calls << QStringLiteral("setting %1=%2").arg(int(Which)).arg(Text);
        }
    };
    // Repeats the steps of Walk because that function creates a plain TRecorder. An error is added
    // to the list as its own line, which shows its position among the calls.
    const auto walk = [](const char* Xml) {
        TXMLDocument document;
        document.SetXML(QString::fromUtf8(Xml));
        document.SetActive(true);
        TSettingsRecorder recorder;
        try {
            WalkStationConfiguration(document.DocumentElement(), recorder);
        } catch (const EAppError&) {
            recorder.Calls << QStringLiteral("raised");
        }
        return recorder.Calls;
    };

    // The stream's address has been delivered when the mixed content of metadata raises the error.
    // No settings line follows, since that summary is sent only after all of them have been read.
    EXPECT_EQ(walk("<r><config><stream>S</stream><metadata>a <b>bold</b> feed</metadata></config></r>"),
              QStringList({QStringLiteral("setting 0=S"), QStringLiteral("raised")}));
    // The order is the walk's, not the document's: homebutton stands in config ahead of adverts,
    // yet it arrives last as setting 5. Setting 4 comes once for each advert picture, while the
    // summary carries both in one list.
    EXPECT_EQ(walk("<r><config><stream>S</stream><metadata>M</metadata><icons>i/</icons>"
                   "<homebutton>True</homebutton></config><adverts><images>a/</images><advert>1.png</advert>"
                   "<advert>2.png</advert></adverts></r>"),
              QStringList({QStringLiteral("setting 0=S"), QStringLiteral("setting 1=M"), QStringLiteral("setting 2=i/"),
                           QStringLiteral("setting 3=a/"), QStringLiteral("setting 4=1.png"),
                           QStringLiteral("setting 4=2.png"), QStringLiteral("setting 5=True"),
                           QStringLiteral("settings S|M|i/|a/|1.png,2.png")}));
}

// Names must match as a whole, so Days is no day, and comments, other elements and processing
// instructions give no call. Only shows directly under the day count: the one nested inside show B
// is not reported.
TEST(StationWalk, ScheduleDaysAndShowsAreElementsOfTheirNamesInAnyCase)
{
    TXMLDocument document;
    document.SetXML(QStringLiteral("<s><day><name>Sun &amp;amp; Moon</name><SHOW><name>A</name></SHOW>"
                                   "<!-- show --><note/><show><name>B</name><show><name>nested</name></show></show>"
                                   "</day><Days><name>no</name></Days><?Day pi?></s>"));
    document.SetActive(true);
    TRecorder recorder;
    WalkScheduleDocument(document.DocumentElement(), recorder);
    // The day's name is decoded a second time like a paragraph's text, but its ampersand stays
    // single.
    EXPECT_EQ(recorder.Calls, QStringList({QStringLiteral("day Sun & Moon"), QStringLiteral("show A"),
                                           QStringLiteral("show B"), QStringLiteral("day end")}));
}

}  // namespace
