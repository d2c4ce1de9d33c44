/*
 * Pins down how XML text becomes a tree and what can be read from it: names, positions, plain text
 * and the errors for malformed input. Most cases are table rows, where Read parses the text,
 * Follow walks a path from the root, and the outcome is either a text or an error message. The
 * remaining tests cover child positions, a larger generated document and the states of a document.
 * Text must be set and then activated before nodes can be read, and setting new text makes the
 * document inactive again.
 */
#include "core/app_error.h"
#include "core/xml_document.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <optional>
#include <vector>

namespace {

// Follows a path from the root element: a name is a named child (ChildNode),
// "#N" is the child node at position N (Child), "@N" the Nth child element
// (Elements).
TXMLNode Follow(const TXMLDocument& Document, const std::vector<const char*>& Path)
{
    // An empty path reads the root itself, so "<a> </a>" with no steps gives " ". The root's name
    // is never part of a path.
    TXMLNode node = Document.DocumentElement();
    for (const char* step : Path) {
        const QString name = QString::fromUtf8(step);
        // Neither "#" nor "@" can begin an XML name, so the markers cannot clash with a named
        // step.
        if (name.startsWith(u'#')) {
            // The position is passed on unchecked, so that a row can expect the error of Child
            // itself.
            node = node.Child(name.mid(1).toInt());
        } else if (name.startsWith(u'@')) {
            const std::vector<TXMLNode> elements = node.Elements();
            const auto index = static_cast<std::size_t>(name.mid(1).toInt());
            // Elements returns a plain vector, so the range is checked here. Throwing EAppError
            // lets Read report it like any reading error; the "out of range" expected by some rows
            // is this helper's own wording. A negative number becomes a huge index in the cast and
            // is refused as well.
            if (index >= elements.size())
                throw EAppError(QStringLiteral("element %1 out of range").arg(index));
            node = elements[index];
        } else {
            // A missing child gives a null node rather than an error, and the walk goes on from
            // it: the path "nothing", "deeper" ends in an empty text.
            node = node.ChildNode(name);
        }
    }
    return node;
}

// The text at Path, or the message of the error raised while parsing or reading.
struct TOutcome {
    QString Text;
    std::optional<QString> Error;
};

TOutcome Read(const QString& XML, const std::vector<const char*>& Path)
{
    TXMLDocument document;
    document.SetXML(XML);
    // Parsing and reading share one handler, so a row's expected error can come from either stage.
    try {
        document.SetActive(true);
        return {Follow(document, Path).Text(), std::nullopt};
    } catch (const EAppError& error) {
        return {{}, error.Message()};
    }
}

} // namespace

// In each row exactly one of Text and Error is null, and Error decides which check runs.
struct ReadingRow {
    const char* Name;
    const char* XML;
    std::vector<const char*> Path;
    const char* Text;  // expected text when Error is null
    const char* Error; // expected part of the error message
};

class XMLReadingRulesTest : public testing::TestWithParam<ReadingRow> {};

TEST_P(XMLReadingRulesTest, ReadsTheTextOrFails)
{
    const ReadingRow& row = GetParam();
    const TOutcome outcome = Read(QString::fromUtf8(row.XML), row.Path);
    if (row.Error) {
        // Must be fatal, since the next line dereferences the optional.
        ASSERT_TRUE(outcome.Error.has_value());
        EXPECT_TRUE(outcome.Error->contains(QString::fromUtf8(row.Error))) << outcome.Error->toStdString();
    } else {
        // The message after the assertion is evaluated only when the assertion fails, which is
        // when Error holds a value.
        ASSERT_FALSE(outcome.Error.has_value()) << outcome.Error->toStdString();
        EXPECT_EQ(outcome.Text, QString::fromUtf8(row.Text));
    }
}

// An element reads as text when it has no child nodes or a single text or CDATA node. A comment or
// a second node beside it makes it markup, even if that node is only indentation. Names match by
// exact case. Error positions count from 1: in the HTML page, column 28 is the "b" of "</body>",
// the first closing tag that does not match, as "<br>" is still open.
const ReadingRow ReadingRows[] = {
    {"named child, exact name", "<r><Title>A</Title><title>b</title></r>", {"title"}, "b", nullptr},
    {"named child, other case is another name", "<r><Title>A</Title><title>b</title></r>", {"Title"}, "A", nullptr},
    {"a name in no document letter case is missing", "<r><Title>A</Title><title>b</title></r>", {"TITLE"}, "", nullptr},
    {"Visible is not visible", "<r><photo><Visible>true</Visible></photo></r>", {"photo", "visible"}, "", nullptr},
    {"missing child reads empty", "<r><a>x</a></r>", {"nothing"}, "", nullptr},
    {"below a missing child too", "<r><a>x</a></r>", {"nothing", "deeper"}, "", nullptr},
    {"root name is not examined", "<Anything><config><stream>s</stream></config></Anything>", {"config", "stream"}, "s", nullptr},
    {"non-ASCII names", "<r><t\xC3\xADtulo>x</t\xC3\xADtulo></r>", {"t\xC3\xADtulo"}, "x", nullptr},
    {"single text is not trimmed", "<r><t>  two words \n</t></r>", {"t"}, "  two words \n", nullptr},
    {"whitespace-only text is kept", "<a> </a>", {}, " ", nullptr},
    {"CDATA reads as written", "<r><t><![CDATA[<b>bold</b> & more]]></t></r>", {"t"}, "<b>bold</b> & more", nullptr},
    {"empty element", "<r><t/></r>", {"t"}, "", nullptr},
    {"empty element with end tag", "<r><t></t></r>", {"t"}, "", nullptr},
    {"escapes decoded", "<r><t>&lt;b&gt; &amp; &#233;&#x41;&quot;&apos;</t></r>", {"t"}, "<b> & \xC3\xa9" "A\"'", nullptr},
    {"line ends normalised", "<r><t>a\r\nb</t></r>", {"t"}, "a\nb", nullptr},
    {"declared encoding is not applied again",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><t>\xC3\xA9t\xC3\xA9</t></r>", {"t"}, "\xC3\xA9t\xC3\xA9", nullptr},
    {"DTD entities are not expanded",
     "<!DOCTYPE r [<!ENTITY x \"expanded\"><!ENTITY y \"&x;&x;&x;\">]>\n<r><t>&y; &x;</t></r>", {"t"}, "&y; &x;", nullptr},
    {"two config elements: the first", "<r><config><stream>one</stream></config><config><stream>two</stream></config></r>",
     {"config", "stream"}, "one", nullptr},
    {"a processing instruction is no element", "<r><?title x?><title>t</title></r>", {"title"}, "t", nullptr},
    {"child element is markup", "<r><title>Rock <b>on</b></title></r>", {"title"}, nullptr,
     "The element \"title\" holds markup and cannot be read as text"},
    {"only a child element", "<r><title><b>on</b></title></r>", {"title"}, nullptr, "\"title\" holds markup"},
    {"text and comment", "<r><t>x<!--c--></t></r>", {"t"}, nullptr, "\"t\" holds markup"},
    {"only a comment", "<r><t><!--c--></t></r>", {"t"}, nullptr, "\"t\" holds markup"},
    {"text and CDATA", "<r><t>x<![CDATA[y]]></t></r>", {"t"}, nullptr, "\"t\" holds markup"},
    {"indented children are several nodes", "<r>\n  <t>x</t>\n</r>", {}, nullptr, "\"r\" holds markup"},
    {"by position: whitespace", "<r>\n <a>1</a><!--c--><?pi x?><![CDATA[d]]></r>", {"#0"}, "\n ", nullptr},
    {"by position: element", "<r>\n <a>1</a><!--c--><?pi x?><![CDATA[d]]></r>", {"#1"}, "1", nullptr},
    {"by position: comment", "<r>\n <a>1</a><!--c--><?pi x?><![CDATA[d]]></r>", {"#2"}, "c", nullptr},
    {"by position: processing instruction", "<r>\n <a>1</a><!--c--><?pi x?><![CDATA[d]]></r>", {"#3"}, "x", nullptr},
    {"by position: CDATA", "<r>\n <a>1</a><!--c--><?pi x?><![CDATA[d]]></r>", {"#4"}, "d", nullptr},
    {"by position: past the end", "<r><a/></r>", {"#1"}, nullptr, "out of bounds (1)"},
    {"mismatched tags", "<r>\n  <a>\n</r>", {}, nullptr, "XML parse error at line 3, column 3: Start-end tags mismatch"},
    {"HTML error page", "<html><body>Not found<br></body></html>", {}, nullptr, "XML parse error at line 1, column 28"},
    {"unclosed root", "<r><t>x</t>", {}, nullptr, "XML parse error"},
    {"bad attribute", "<r a=b/>", {}, nullptr, "XML parse error at line 1, column 6"},
    {"plain text", "Service Unavailable", {}, nullptr, "line 1, column 1: Text outside the document element"},
    {"whitespace only", " \n\t ", {}, nullptr, "No document element found"},
    {"comment only", "<!-- nothing -->", {}, nullptr, "No document element found"},
    {"two root elements", "<a/>\n<b/>", {}, nullptr, "XML parse error at line 2, column 1: More than one document element"},
    {"text after the root", "<a/>junk", {}, nullptr, "line 1, column 5: Text outside the document element"},
    {"declaration after the root", "<a/><?xml version=\"1.0\"?>", {}, nullptr, "XML declaration not at the start"},

    // Only elements are entries: a walk over a node's elements passes over
    // the text, comments and processing instructions between them.
    {"elements: indentation and notes are passed over", "<r>\n  <!--c--><?a pi?>\n  <a>1</a>\n  <![CDATA[d]]><b>2</b>\n</r>",
     {"@0"}, "1", nullptr},
    {"elements: the second", "<r>\n  <!--c--><?a pi?>\n  <a>1</a>\n  <![CDATA[d]]><b>2</b>\n</r>", {"@1"}, "2", nullptr},
    {"elements: a processing instruction named like an entry is none", "<r><?advert pi.png?></r>", {"@0"}, nullptr,
     "out of range"},
    {"elements: a comment is none", "<r><!--advert--></r>", {"@0"}, nullptr, "out of range"},
    {"elements: text is none", "<r>advert</r>", {"@0"}, nullptr, "out of range"},
};

INSTANTIATE_TEST_SUITE_P(Rows, XMLReadingRulesTest, testing::ValuesIn(ReadingRows), RowName());

// The white space before, between and after elements makes text nodes of its own, so positions
// shift with the formatting of the document.
TEST(XMLReadingRules, CountsEveryKindOfChildNodeByPosition)
{
    TXMLDocument document;
    document.SetXML("<r>\n  <a>1</a> <!--note--><?pi data?><![CDATA[c]]><b/>\n</r>");
    document.SetActive(true);
    const TXMLNode root = document.DocumentElement();

    // The root has eight child nodes, at positions 0 to 7.
    const int count = root.ChildCount();
    QStringList names;
    QList<bool> elements;
    for (int i = 0; i < count; ++i) {
        names << root.Child(i).NodeName();
        elements << root.Child(i).IsElement();
    }
    // Text, comments and CDATA sections carry fixed names that start with "#", while a processing
    // instruction goes by its target and could be mistaken for an element by name. IsElement is
    // what tells them apart.
    EXPECT_EQ(names, QStringList({"#text", "a", "#text", "#comment", "pi", "#cdata-section", "b", "#text"}));
    EXPECT_EQ(elements, QList<bool>({false, true, false, false, false, false, true, false}));
    QStringList elementNames;
    for (const TXMLNode& element : root.Elements())
        elementNames << element.NodeName();
    // Elements keeps document order and leaves out the six other nodes.
    EXPECT_EQ(elementNames, QStringList({"a", "b"}));
    // These are the nearest positions outside the valid range, one on each side.
    EXPECT_THROW(root.Child(-1), EAppError);
    EXPECT_THROW(root.Child(count), EAppError);

    // A null node answers these calls with null, zero or empty instead of raising an error. That
    // is what lets callers chain lookups without testing each step.
    const TXMLNode missing = root.ChildNode("none");
    EXPECT_TRUE(missing.IsNull());
    EXPECT_FALSE(missing.IsElement());
    EXPECT_EQ(missing.ChildCount(), 0);
    EXPECT_TRUE(missing.ChildNode("a").IsNull());
    EXPECT_EQ(missing.NodeName(), QString());
    EXPECT_TRUE(missing.Elements().empty());
}

// A schedule's week walked the way the loader walks it: counts taken once,
// children visited by position at two levels, named fields read in between.
TEST(XMLReadingRules, WalksALargeDocumentByPositionInOrder)
{
    constexpr int days = 7;
    constexpr int shows = 300;
    QString xml = "<schedule>";
    for (int d = 0; d < days; ++d) {
        // The line break before each Day becomes a text node of the root, so the root has 15
        // children: 7 days, 7 breaks before them and 1 after the last.
        xml += QStringLiteral("\n <Day><name>Day %1</name>").arg(d);
        for (int s = 0; s < shows; ++s)
            xml += QStringLiteral("<show><time>%1</time></show><!--x-->").arg(s);
        xml += "</Day>";
    }
    xml += "\n</schedule>";
    TXMLDocument document;
    document.SetXML(xml);
    document.SetActive(true);

    const TXMLNode root = document.DocumentElement();
    int dayCount = 0;
    const int rootChildren = root.ChildCount();
    for (int i = 0; i < rootChildren; ++i) {
        const TXMLNode day = root.Child(i);
        // Skips the text nodes between the days.
        if (day.NodeName() != "Day")
            continue;
        // The day's number comes from dayCount and not from i, because the text nodes take
        // positions too: day 0 is at position 1.
        EXPECT_EQ(day.ChildNode("name").Text(), QStringLiteral("Day %1").arg(dayCount));
        const int dayChildren = day.ChildCount();
        // One name, then a show and a comment for each of the 300 shows: 601 nodes. There is no
        // white space inside a Day.
        ASSERT_EQ(dayChildren, 1 + 2 * shows);
        int showCount = 0;
        for (int j = 0; j < dayChildren; ++j) {
            if (day.Child(j).NodeName() == "show") {
                // Each time holds its show's number, so a show that is skipped, repeated or out of
                // order fails here.
                EXPECT_EQ(day.Child(j).ChildNode("time").Text(), QString::number(showCount));
                ++showCount;
            }
        }
        EXPECT_EQ(showCount, shows);
        ++dayCount;
    }
    // Without this count the test would pass if the walk found no days at all.
    EXPECT_EQ(dayCount, days);
}

TEST(XMLDocument, EmptyTextGivesAnEmptyDocumentAndNewTextDropsTheOld)
{
    TXMLDocument document;
    // A new document is inactive, and asking for its root gives a null node rather than an error.
    EXPECT_FALSE(document.Active());
    EXPECT_TRUE(document.IsEmpty());
    EXPECT_TRUE(document.DocumentElement().IsNull());

    // A byte order mark alone counts as no text. Both inputs activate without error, unlike white
    // space alone, which fails to parse.
    for (const QString& empty : {QString(), QString(QChar(0xFEFF))}) {
        document.SetXML(empty);
        document.SetActive(true);
        EXPECT_TRUE(document.Active());
        EXPECT_TRUE(document.IsEmpty());
        EXPECT_TRUE(document.DocumentElement().IsNull());
        // Reading through the null root still gives an empty text, so an empty document needs no
        // special case in callers.
        EXPECT_EQ(document.DocumentElement().ChildNode("LIVETEXT").Text(), QString());
    }

    // The mark must be dropped before parsing; otherwise the XML declaration would not stand at
    // the very start, which is an error.
    document.SetXML(QString(QChar(0xFEFF)) + "<?xml version=\"1.0\"?>\n<r><LIVETEXT>one</LIVETEXT></r>\n");
    // The loop left the document active, so this shows that setting text deactivates it.
    EXPECT_FALSE(document.Active());
    document.SetActive(true);
    EXPECT_FALSE(document.IsEmpty());
    EXPECT_EQ(document.DocumentElement().ChildNode("LIVETEXT").Text(), "one");
    document.SetActive(true); // already active: nothing happens
    EXPECT_EQ(document.DocumentElement().ChildNode("LIVETEXT").Text(), "one");

    document.SetXML("<r><LIVETEXT>two</LIVETEXT></r>");
    // The old tree goes as soon as new text is set: until the next activation the document is
    // empty and does not still answer "one".
    EXPECT_FALSE(document.Active());
    EXPECT_TRUE(document.IsEmpty());
    document.SetActive(true);
    EXPECT_EQ(document.DocumentElement().ChildNode("LIVETEXT").Text(), "two");

    // Deactivating drops the tree but keeps the source text, so the document can be activated
    // again without setting it anew.
    document.SetActive(false);
    EXPECT_TRUE(document.IsEmpty());
    EXPECT_EQ(document.XML(), "<r><LIVETEXT>two</LIVETEXT></r>");

    // The length is given because the conversion would otherwise end at the NUL and leave only
    // "<r>x". The ten bytes include it.
    document.SetXML(QString::fromUtf8("<r>x\0y</r>", 10)); // NUL is no XML character
    EXPECT_THROW(document.SetActive(true), EAppError);
    document.SetXML("<r><LIVETEXT>broken</r>");
    EXPECT_THROW(document.SetActive(true), EAppError);
    // A failed activation leaves no partial tree: the document is inactive and empty, as it was
    // before the attempt.
    EXPECT_FALSE(document.Active());
    EXPECT_TRUE(document.IsEmpty());
}
