/*
 * Checks how the body of a now-playing poll becomes a line and a picture address, or a no-data
 * reading with a reason. Each row's body is parsed by ReadBody() and handed to
 * ReadNowPlayingDocument(), and the test then compares the fields that apply to that outcome.
 * Bodies that parse but lack the expected elements still count as usable and give empty texts,
 * while unparsable ones and markup inside a value do not.
 */
#include "core/app_error.h"
#include "core/now_playing_document.h"
#include "core/xml_document.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

namespace {

struct NowPlayingRow {
    const char* Name;
    const char* Body;
    bool Usable;
    const char* Line;        // the line when usable; the no-data line otherwise
    const char* PictureURL;  // when usable
    const char* Reason;      // part of the reason when unusable
};

// The poll's own order: the body replaces the document, a body that does not
// parse leaves none, and what remains is read.
TNowPlayingReading ReadBody(const char* Body)
{
    TXMLDocument document;
    document.SetXML(QString::fromUtf8(Body));
    // A parse failure is swallowed here because the reader has to cope with a document that did
    // not open: it reports "no document" instead of throwing.
    try {
        document.SetActive(true);
    } catch (const EAppError&) {
    }
    return ReadNowPlayingDocument(document);
}

class NowPlayingDocumentTest : public testing::TestWithParam<NowPlayingRow> {};

TEST_P(NowPlayingDocumentTest, GivesTheLineAndPictureOrNoData)
{
    const NowPlayingRow& row = GetParam();
    const TNowPlayingReading reading = ReadBody(row.Body);
    EXPECT_EQ(reading.Usable, row.Usable);
    // The rows leave the fields of the other outcome null, so each branch reads only those its
    // kind of row fills in.
    if (row.Usable) {
        EXPECT_EQ(reading.Line, QString::fromUtf8(row.Line));
        EXPECT_EQ(reading.PictureURL, QString::fromUtf8(row.PictureURL));
        EXPECT_TRUE(reading.Reason.isEmpty());
    } else {
        EXPECT_EQ(reading.Line, "Tolvane Radio (No Data)");
        EXPECT_TRUE(reading.Reason.contains(QString::fromUtf8(row.Reason))) << reading.Reason.toStdString();
    }
}

// Element names are matched in their exact case, and processing instructions and comments beside
// the elements are passed over. In the cleaned line the break becomes a space, the escape
// character is dropped, and the open override U+202E is closed by an added U+202C at the end. That
// expected text is split before "d" because "d" is a hexadecimal digit and would otherwise be read
// as part of the escape before it.
const NowPlayingRow Rows[] = {
    {"line and picture", "<nowplaying><LIVETEXT>Breakfast &amp; News</LIVETEXT><LIVEURL>https://x.example/a.jpg</LIVEURL></nowplaying>",
     true, "Breakfast & News", "https://x.example/a.jpg", nullptr},
    {"pretty printed with a declaration",
     "<?xml version=\"1.0\"?>\n<np>\n  <LIVEURL>u</LIVEURL>\n  <LIVETEXT>On air</LIVETEXT>\n</np>\n", true, "On air", "u", nullptr},
    {"the first of two lines", "<r><LIVETEXT>one</LIVETEXT><LIVETEXT>two</LIVETEXT></r>", true, "one", "", nullptr},
    {"CDATA line", "<r><LIVETEXT><![CDATA[Rock <b>&</b> Roll]]></LIVETEXT></r>", true, "Rock <b>&</b> Roll", "", nullptr},
    {"blank line is a line", "<r><LIVETEXT> </LIVETEXT></r>", true, " ", "", nullptr},
    // Cleaned as it is read, so every place that shows the line takes the same text.
    {"a line break, an escape and an open override", "<r><LIVETEXT>a&#10;b&#27;c&#x202E;d</LIVETEXT></r>", true,
     "a bc\xE2\x80\xAE" "d\xE2\x80\xAC", "", nullptr},
    // An empty line leaves the label as it is; the empty address is still taken.
    {"empty line", "<r><LIVETEXT/><LIVEURL>u</LIVEURL></r>", true, "", "u", nullptr},
    {"element names in another letter case", "<r><livetext>x</livetext><LiveURL>u</LiveURL></r>", true, "", "", nullptr},
    {"processing instruction named like the line", "<r><?LIVETEXT pi?><?LIVEURL pi?><LIVETEXT>real</LIVETEXT></r>", true,
     "real", "", nullptr},
    {"only a processing instruction where the line belongs", "<r><?LIVETEXT pi?></r>", true, "", "", nullptr},
    {"comment where the line belongs", "<r><!--LIVETEXT--><LIVETEXT>x</LIVETEXT></r>", true, "x", "", nullptr},
    {"well formed error page", "<html><body><h1>404 Not Found</h1></body></html>", true, "", "", nullptr},

    {"not XML", "Service Unavailable", false, nullptr, nullptr, "no document"},
    {"empty body", "", false, nullptr, nullptr, "empty document"},
    {"HTML error page", "<html><body><h1>Bad Gateway</h1><hr></body></html>", false, nullptr, nullptr, "no document"},
    {"markup inside the line", "<r><LIVETEXT>On <b>air</b></LIVETEXT><LIVEURL>u</LIVEURL></r>", false, nullptr, nullptr,
     "\"LIVETEXT\" holds markup"},
    {"markup inside the picture address", "<r><LIVETEXT>ok</LIVETEXT><LIVEURL><a>u</a></LIVEURL></r>", false, nullptr,
     nullptr, "\"LIVEURL\" holds markup"},
    {"comment inside the line", "<r><LIVETEXT>x<!--c--></LIVETEXT></r>", false, nullptr, nullptr, "holds markup"},
};

INSTANTIATE_TEST_SUITE_P(Rows, NowPlayingDocumentTest, testing::ValuesIn(Rows), RowName());

}  // namespace
