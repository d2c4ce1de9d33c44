// The station's documents as a hostile server could write them: parsed as the
// player parses every downloaded document, then read by each of the player's
// walks (station configuration, schedule, update notice, now playing) and by a
// walk over every node, with every text rule applied to what they read.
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
#include "core/number_text.h"
#include "core/schedule_rules.h"
#include "core/text_rules.h"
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

// Reads a text the way a walk does: a node that holds markup ends the walk
// with EAppError, which is the only failure a reader may raise.
QString ReadText(const TXMLNode& Node)
{
    return Node.Text();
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

// The station configuration: global settings, the adverts, then every entry by
// position with the reads of its kind.
void WalkStationConfig(const TXMLNode& Root)
{
    const TXMLNode config = Root.ChildNode(QStringLiteral("config"));
    for (const char* name : {"stream", "metadata", "icons", "homebutton"})
        ApplyTextRules(ReadText(config.ChildNode(QLatin1String(name))));
    const TXMLNode adverts = Root.ChildNode(QStringLiteral("adverts"));
    ApplyTextRules(ReadText(adverts.ChildNode(QStringLiteral("images"))));
    for (int i = 0; i < adverts.ChildCount(); ++i) {
        const TXMLNode child = adverts.Child(i);
        if (SameEntryName(child.NodeName(), QStringLiteral("advert")))
            ApplyTextRules(ReadText(child));
    }

    int pages = 0;
    int links = 0;
    for (int position = 0; position < Root.ChildCount(); ++position) {
        const TXMLNode entry = Root.Child(position);
        const QString kind = entry.NodeName();
        if (!IsFlagOn(ReadText(entry.ChildNode(QStringLiteral("visible")))))
            continue;
        for (const char* name : {"title", "icon", "image", "link", "external", "source", "images",
                                 "FacebookLink", "TwitterLink", "InstagramLink"})
            ApplyTextRules(ReadText(entry.ChildNode(QLatin1String(name))));
        if (SameEntryName(kind, QStringLiteral("INFO"))) {
            for (int i = 0; i < entry.ChildCount(); ++i) {
                const TXMLNode line = entry.Child(i);
                if (SameEntryName(line.NodeName(), QStringLiteral("Text")) ||
                    SameEntryName(line.NodeName(), QStringLiteral("Size")) ||
                    SameEntryName(line.NodeName(), QStringLiteral("Colour")))
                    ApplyTextRules(ReadText(line));
            }
        }
        // Each entry that becomes a tile is told apart by its tag alone.
        const bool isLink = SameEntryName(kind, QStringLiteral("HTML"));
        const TTileTarget target = isLink ? TTileTarget::InAppLink : TTileTarget::Page;
        const int tag = TileTag(target, isLink ? links++ : pages++);
        const TTileTargetAt back = TileTargetOf(tag);
        FUZZ_CHECK(back.Target == target || back.Target == TTileTarget::Nothing);
    }
}

// The schedule: days by position, each day's shows by position.
void WalkSchedule(const TXMLNode& Root)
{
    for (int i = 0; i < Root.ChildCount(); ++i) {
        const TXMLNode day = Root.Child(i);
        if (!day.IsElement() || day.NodeName() != QLatin1String("Day"))
            continue;
        ApplyTextRules(ReadText(day.ChildNode(QStringLiteral("name"))));
        for (int j = 0; j < day.ChildCount(); ++j) {
            const TXMLNode show = day.Child(j);
            if (!show.IsElement() || show.NodeName() != QLatin1String("show"))
                continue;
            for (int k = 0; k < show.ChildCount(); ++k)
                ApplyTextRules(ReadText(show.Child(k)));
        }
    }
}

// The update notice: the Version, then every child after the first as a line.
void WalkUpdate(const TXMLNode& Root)
{
    ApplyTextRules(ReadText(Root.ChildNode(QStringLiteral("Version"))));
    for (int i = 1; i < Root.ChildCount(); ++i)
        ApplyTextRules(ReadText(Root.Child(i)));
}

void WalkNowPlaying(const TXMLNode& Root)
{
    const QString line = ReadText(Root.ChildNode(QStringLiteral("LIVETEXT")));
    ApplyTextRules(line);
    ApplyTextRules(ReadText(Root.ChildNode(QStringLiteral("LIVEURL"))));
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
    RunWalk(root, WalkUpdate);
    RunWalk(root, WalkNowPlaying);
    const int nodes = WalkEveryNode(root);

    // Reading changed nothing: the same text parses to the same tree again.
    document.SetActive(false);
    document.SetActive(true);
    FUZZ_CHECK(WalkEveryNode(document.DocumentElement()) == nodes);
    return 0;
}
