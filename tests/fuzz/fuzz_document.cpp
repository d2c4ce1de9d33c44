// The station's documents as a hostile server could write them: parsed as the
// player parses every downloaded document, then read by the player's own
// walks and readers (station configuration, schedule with every show's fields,
// update notice, now playing) and by a walk over every node, with every text
// rule applied to what they read.
//
// Beyond "no crash, no sanitizer report", the rules checked here are the ones
// the windows rely on: a failed read is an EAppError and nothing else, a
// position walk and a lookup by name agree, and reading never changes the
// document.
#include "fuzz_check.h"

#include "core/accelerator_text.h"
#include "core/app_error.h"
#include "core/html_encoding.h"
#include "core/menu_rules.h"
#include "core/now_playing_document.h"
#include "core/now_playing_line.h"
#include "core/number_text.h"
#include "core/schedule_rules.h"
#include "core/station_walk.h"
#include "core/text_rules.h"
#include "core/update_document.h"
#include "core/version_order.h"
#include "core/xml_document.h"

#include <QStringList>

#include <vector>

namespace {

// Every name a walk of the player asks a node for.
const QStringList& AskedNames()
{
    static const QStringList names = {
        QStringLiteral("config"), QStringLiteral("stream"), QStringLiteral("metadata"),
        QStringLiteral("icons"), QStringLiteral("adverts"), QStringLiteral("images"),
        QStringLiteral("homebutton"), QStringLiteral("visible"), QStringLiteral("title"),
        QStringLiteral("icon"), QStringLiteral("image"), QStringLiteral("link"),
        QStringLiteral("external"), QStringLiteral("source"), QStringLiteral("name"),
        QStringLiteral("FacebookLink"), QStringLiteral("TwitterLink"), QStringLiteral("InstagramLink"),
        QStringLiteral("LIVETEXT"), QStringLiteral("LIVEURL"), QStringLiteral("Version"),
        QStringLiteral("Day"), QStringLiteral("show"), QStringLiteral("time"),
        QStringLiteral("description"),
    };
    return names;
}

const QStringList& EntryTypes()
{
    static const QStringList types = {
        QStringLiteral("photo"), QStringLiteral("advert"), QStringLiteral("contacts"),
        QStringLiteral("schedule"), QStringLiteral("HTML"), QStringLiteral("INFO"),
        QStringLiteral("Text"), QStringLiteral("Size"), QStringLiteral("Colour"),
    };
    return types;
}

// Every rule the windows apply to a text read from a document.
void ApplyTextRules(const QString& Text)
{
    for (const QString& type : EntryTypes())
        FUZZ_CHECK(SameEntryName(Text, type) == SameEntryName(type, Text));
    const bool flag = IsFlagOn(Text);
    FUZZ_CHECK(!flag || Text.size() == 4);

    if (const auto size = DecimalWholeNumber(Text))
        FUZZ_CHECK(DecimalWholeNumber(QString::number(*size)) == size);
    if (const auto colour = HexadecimalColour(Text))
        FUZZ_CHECK(HexadecimalColour(QString::number(*colour, 16)) == colour);

    const QString decoded = THTMLEncoding::Decode(Text);
    FUZZ_CHECK(decoded.size() <= Text.size());
    // What a label shows of a doubled text is the text itself.
    FUZZ_CHECK(DisplayedText(DoubleAmpersands(decoded)) == decoded);
    // A description doubles every "&" last, so a label hides none of it.
    const QString description = ShowDescriptionText(Text);
    FUZZ_CHECK(DoubleAmpersands(DisplayedText(description)) == description);

    (void)AnnouncesNewerBuild(Text);
}

// The station configuration as the player walks it: every text a receiver
// gets goes through the text rules, and each entry that becomes a tile is told
// apart by its tag alone.
class TFuzzStationReceiver final : public TStationWalkReceiver {
public:
    void Settings(const TStationSettings& Settings) override
    {
        for (const QString& text : {Settings.Stream, Settings.MetaData, Settings.IconsFolder,
                                    Settings.AdvertsFolder, Settings.HomeButton})
            ApplyTextRules(text);
        for (const QString& image : Settings.AdvertImages)
            ApplyTextRules(image);
    }
    void EntryMet(TStationEntryType Type, const TXMLNode& Entry) override
    {
        FUZZ_CHECK(StationEntryType(Entry) == Type);
    }
    void OtherChild(const TXMLNode& Child) override { FUZZ_CHECK(!StationEntryType(Child)); }
    void Photo(const QString& Icon, const QString& Title) override { Tile(Icon, Title, TTileTarget::Page); }
    void Advert(const QString& Image, const QString& Link) override
    {
        ApplyTextRules(Image);
        ApplyTextRules(Link);
        FUZZ_CHECK(!Image.isEmpty() || Link.isEmpty());
    }
    void HTMLLink(bool External, const QString& Icon, const QString& Source, const QString& Title) override
    {
        ApplyTextRules(Source);
        Tile(Icon, Title, External ? TTileTarget::ExternalLink : TTileTarget::InAppLink);
    }
    void ContactsText(TContactsField Field, const QString& Text) override
    {
        FUZZ_CHECK(!ContactsFieldName(Field).isEmpty());
        ApplyTextRules(Text);
    }
    void ContactsTile(const QString& Icon, const QString& Title) override { Tile(Icon, Title, TTileTarget::Page); }
    void Schedule(const TXMLNode& Entry, const QString& Source, const QString& Images) override
    {
        FUZZ_CHECK(StationEntryType(Entry) == TStationEntryType::Schedule);
        ApplyTextRules(Source);
        ApplyTextRules(Images);
    }
    void ScheduleTile(const QString& Icon, const QString& Title) override { Tile(Icon, Title, TTileTarget::Page); }
    void InfoBegin(const QString& Title) override
    {
        FUZZ_CHECK(!InInfo);
        InInfo = true;
        ApplyTextRules(Title);
    }
    void InfoText(const QString& Line) override
    {
        FUZZ_CHECK(InInfo);
        // A paragraph arrives with every "&" doubled.
        FUZZ_CHECK(DoubleAmpersands(DisplayedText(Line)) == Line);
    }
    void InfoSize(qint32 Size) override
    {
        FUZZ_CHECK(InInfo);
        (void)Size;
    }
    void InfoColour(quint32 Colour) override
    {
        FUZZ_CHECK(InInfo);
        (void)Colour;
    }
    void InfoEnd(const QString& Icon, const QString& Title) override
    {
        FUZZ_CHECK(InInfo);
        InInfo = false;
        Tile(Icon, Title, TTileTarget::Page);
    }

private:
    void Tile(const QString& Icon, const QString& Title, TTileTarget Target)
    {
        FUZZ_CHECK(!InInfo);
        ApplyTextRules(Icon);
        ApplyTextRules(Title);
        const bool isLink = Target != TTileTarget::Page;
        const int tag = TileTag(Target, isLink ? Links++ : Pages++);
        const TTileTargetAt back = TileTargetOf(tag);
        FUZZ_CHECK(back.Target == Target || back.Target == TTileTarget::Nothing);
    }

    bool InInfo = false;
    int Pages = 0;
    int Links = 0;
};

void WalkStationConfig(const TXMLNode& Root)
{
    TFuzzStationReceiver receiver;
    WalkStationConfiguration(Root, receiver);
}

// The schedule: days in order, each day's shows read field by field as a show
// block reads them.
class TFuzzScheduleReceiver final : public TScheduleWalkReceiver {
public:
    void DayBegin(const QString& DayName) override
    {
        FUZZ_CHECK(OpenDay.isNull());
        OpenDay = DayName.isNull() ? QStringLiteral("") : DayName;
        ApplyTextRules(DayName);
    }
    void Show(const TXMLNode& Show, const QString& DayName) override
    {
        FUZZ_CHECK(!OpenDay.isNull());
        FUZZ_CHECK(Show.IsElement());
        (void)DayName;
        const TShowFields fields = ReadShowFields(Show);
        for (const QString& text : {fields.Image, fields.Time, fields.Name, fields.Description})
            ApplyTextRules(text);
    }
    void DayEnd(const QString& DayName) override
    {
        FUZZ_CHECK(!OpenDay.isNull());
        (void)DayName;
        OpenDay = QString();
    }

private:
    QString OpenDay;
};

void WalkSchedule(const TXMLNode& Root)
{
    TFuzzScheduleReceiver receiver;
    WalkScheduleDocument(Root, receiver);
}

// The update notice and the now-playing line, read from the whole document as
// the player reads them.
void ReadUpdate(const TXMLDocument& Document)
{
    try {
        const TUpdateAnnouncement announcement = ReadUpdateDocument(Document);
        ApplyTextRules(announcement.Version);
        FUZZ_CHECK(announcement.Newer || announcement.Lines.isEmpty());
        for (const QString& line : announcement.Lines)
            ApplyTextRules(line);
    } catch (const EAppError& error) {
        FUZZ_CHECK(!error.Message().isEmpty());
    }
}

void ReadNowPlaying(const TXMLDocument& Document)
{
    const TNowPlayingReading reading = ReadNowPlayingDocument(Document);
    FUZZ_CHECK(reading.Usable == reading.Reason.isEmpty());
    if (!reading.Usable)
        FUZZ_CHECK(reading.Line == NowPlayingNoDataLine);
    // The line as shown: no control character, and nothing left to clean.
    for (const QChar c : reading.Line)
        FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() != 0x7F);
    FUZZ_CHECK(CleanedNowPlayingLine(reading.Line) == reading.Line);
    ApplyTextRules(reading.Line);
    ApplyTextRules(reading.PictureURL);
}

template <typename Walk>
void RunWalk(const TXMLNode& Root, Walk&& walk)
{
    try {
        walk(Root);
    } catch (const EAppError& error) {
        FUZZ_CHECK(!error.Message().isEmpty());
    }
}

// Every node, depth first without recursion (the documents may nest deeply):
// positions stay in range, and a lookup by name finds the first element of
// that name that the position walk meets.
int WalkEveryNode(const TXMLNode& Root)
{
    int visited = 0;
    std::vector<TXMLNode> pending{Root};
    while (!pending.empty()) {
        const TXMLNode node = pending.back();
        pending.pop_back();
        ++visited;
        FUZZ_CHECK(!node.IsNull());
        FUZZ_CHECK(!node.NodeName().isEmpty() || !node.IsElement());

        const int count = node.ChildCount();
        FUZZ_CHECK(count >= 0);
        for (const int outside : {-1, count}) {
            bool raised = false;
            try {
                (void)node.Child(outside);
            } catch (const EAppError&) {
                raised = true;
            }
            FUZZ_CHECK(raised);
        }

        try {
            ApplyTextRules(node.Text());
            FUZZ_CHECK(count == 0 || (count == 1 && !node.Child(0).IsElement()) || !node.IsElement());
        } catch (const EAppError&) {
            FUZZ_CHECK(node.IsElement() && count > 0);
        }

        for (const QString& name : AskedNames()) {
            const TXMLNode byName = node.ChildNode(name);
            TXMLNode byPosition;
            for (int i = 0; i < count && byPosition.IsNull(); ++i) {
                const TXMLNode child = node.Child(i);
                if (child.IsElement() && child.NodeName() == name)
                    byPosition = child;
            }
            FUZZ_CHECK(byName.IsNull() == byPosition.IsNull());
            if (!byName.IsNull())
                FUZZ_CHECK(byName.NodeName() == name);
        }

        for (int i = count - 1; i >= 0; --i)
            pending.push_back(node.Child(i));
    }
    return visited;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TXMLDocument document;
    document.SetXML(FuzzInputText(Data, Size));
    try {
        document.SetActive(true);
    } catch (const EAppError& error) {
        // Refused: the error names line and column, and nothing is left behind.
        FUZZ_CHECK(error.Message().startsWith(QLatin1String("XML parse error at line ")));
        FUZZ_CHECK(!document.Active());
        return 0;
    }
    FUZZ_CHECK(document.Active());
    if (document.IsEmpty())
        return 0;

    const TXMLNode root = document.DocumentElement();
    FUZZ_CHECK(!root.IsNull() && root.IsElement());
    RunWalk(root, WalkStationConfig);
    RunWalk(root, WalkSchedule);
    ReadUpdate(document);
    ReadNowPlaying(document);
    const int nodes = WalkEveryNode(root);

    // Reading changed nothing: the same text parses to the same tree again.
    document.SetActive(false);
    document.SetActive(true);
    FUZZ_CHECK(WalkEveryNode(document.DocumentElement()) == nodes);
    return 0;
}
