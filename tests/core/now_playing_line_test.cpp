// The now-playing line as it is shown: no control characters, and direction
// controls that end with the line. Written with \u escapes so each invisible
// character can be seen here.
#include "core/now_playing_line.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

namespace {

// One case for the cleaning function. Qt treats a null QString as equal to an empty one, so rows
// that expect QString() accept either.
struct LineRow {
    const char* Name;
    QString Sent;
    QString Shown;
};

// PDF ends an override or embedding (RLO, RLE) and PDI ends an isolate (LRI, FSI). These constants
// must stay above Rows: objects at namespace scope in one file are initialised in order of
// definition, and Rows builds its strings from them.
const QString PDF = QStringLiteral(u"\u202C");
const QString PDI = QStringLiteral(u"\u2069");
const QString RLO = QStringLiteral(u"\u202E");
const QString RLE = QStringLiteral(u"\u202B");
const QString LRI = QStringLiteral(u"\u2066");
const QString FSI = QStringLiteral(u"\u2068");

class NowPlayingLineTest : public testing::TestWithParam<LineRow> {};

// Cleans each line twice. The first pass gives RLO + "gpj.exe" a PDF at the end; the second finds
// the override closed and must not add another.
TEST_P(NowPlayingLineTest, ShowsTheStationsTextWithoutWhatCouldReachBeyondIt)
{
    const LineRow& row = GetParam();
    const QString shown = CleanedNowPlayingLine(row.Sent);
    // Strings that differ only in invisible characters can look alike in a failure report, so the
    // length is printed too. It counts UTF-16 units: U+1F30A counts as two.
    EXPECT_EQ(shown, row.Shown) << shown.toStdU16String().size() << " characters";
    // Cleaning what is clean changes nothing: the window compares shown lines.
    EXPECT_EQ(CleanedNowPlayingLine(shown), shown);
}

// A control that parts words adds a blank only where none stands beside it: in "Morning \n Tide\n
// " both line breaks touch a blank and vanish, and the blanks that were sent stay. In RLE a FSI b
// PDF c, the PDF stands inside the isolate, where it closes nothing, so it is dropped; at the end
// PDI closes the isolate, then PDF the embedding. Two hundred open overrides need two hundred
// closers, so nesting must be counted at least that far.
const LineRow Rows[] = {
    // Left exactly as sent.
    {"a plain line", QStringLiteral("Morning Tide with Ola & Kari"), QStringLiteral("Morning Tide with Ola & Kari")},
    {"blanks around and inside", QStringLiteral("  Morning   Tide "), QStringLiteral("  Morning   Tide ")},
    {"empty", QString(), QString()},
    {"Arabic and Hebrew letters", QStringLiteral(u"\u0623\u063A\u0627\u0646\u064A \u05E9\u05D9\u05E8"),
     QStringLiteral(u"\u0623\u063A\u0627\u0646\u064A \u05E9\u05D9\u05E8")},
    {"direction marks", QStringLiteral(u"Song\u200F \u200E(live)"), QStringLiteral(u"Song\u200F \u200E(live)")},
    {"an override the line closes itself", RLO + "gpj" + PDF + " and more", RLO + "gpj" + PDF + " and more"},
    {"an isolate the line closes itself", FSI + QStringLiteral(u"\u05E9\u05D9\u05E8") + PDI + " 3:10",
     FSI + QStringLiteral(u"\u05E9\u05D9\u05E8") + PDI + " 3:10"},
    {"characters beyond the basic plane", QStringLiteral(u"Night \U0001F30A Shipping"),
     QStringLiteral(u"Night \U0001F30A Shipping")},

    // Controls that part words become one blank.
    {"a line break between words", QStringLiteral("Morning\nTide"), QStringLiteral("Morning Tide")},
    {"a Windows line break", QStringLiteral("Morning\r\nTide"), QStringLiteral("Morning Tide")},
    {"a tab", QStringLiteral("Artist\tTitle"), QStringLiteral("Artist Title")},
    {"a record separator", QStringLiteral(u"Artist\u001ETitle"), QStringLiteral("Artist Title")},
    {"line breaks next to a blank add none", QStringLiteral("Morning \n Tide\n "), QStringLiteral("Morning  Tide ")},
    {"line breaks at either end", QStringLiteral("\n\tMorning Tide\r\n"), QStringLiteral("Morning Tide")},
    {"nothing but line breaks", QStringLiteral("\n\r\n\t"), QString()},

    // Every other control goes without a trace.
    {"a terminal's colour sequence", QStringLiteral(u"\u001B[31mRed\u001B[0m Alert"), QStringLiteral("[31mRed[0m Alert")},
    {"a bell and a backspace inside a word", QStringLiteral(u"Mor\u0007ni\u0008ng"), QStringLiteral("Morning")},
    {"NUL and DEL", QStringLiteral(u"Tide\u0000\u007F"), QStringLiteral("Tide")},
    {"a bell beside a line break", QStringLiteral(u"Morning\u0007\n\u0007Tide"), QStringLiteral("Morning Tide")},

    // Direction controls left open are closed at the end, innermost first.
    {"an override left open", QStringLiteral(u"\u202Egpj.exe"), RLO + "gpj.exe" + PDF},
    {"an embedding inside an isolate", LRI + "a" + RLE + "b", LRI + "a" + RLE + "b" + PDF + PDI},
    {"an isolate inside an embedding", RLE + "a" + LRI + "b", RLE + "a" + LRI + "b" + PDI + PDF},
    {"a PDF cannot close an embedding outside an isolate", RLE + "a" + FSI + "b" + PDF + "c",
     RLE + "a" + FSI + "bc" + PDI + PDF},
    {"a PDI closes the embeddings within its isolate", FSI + RLO + "a" + PDI + RLO + "b",
     FSI + RLO + "a" + PDI + RLO + "b" + PDF},
    {"closers that close nothing are dropped", PDI + RLO + "evil" + PDF + PDF + PDI,
     RLO + "evil" + PDF},
    {"a paragraph separator ends what is open", RLO + QStringLiteral(u"a\u2029b") + RLO + "c",
     RLO + "a" + PDF + QStringLiteral(u"\u2029b") + RLO + "c" + PDF},
    {"far more opened than the algorithm's depth", QString(200, QChar(0x202E)) + "x",
     QString(200, QChar(0x202E)) + "x" + QString(200, QChar(0x202C))},
    {"a line break inside an open override", RLO + "a\nb", RLO + "a b" + PDF},
};

// gtest needs generated names that are unique and hold only ASCII letters, digits and underscores,
// so the rows' wording cannot serve unchanged.
INSTANTIATE_TEST_SUITE_P(Rows, NowPlayingLineTest, testing::ValuesIn(Rows), RowName());

}  // namespace
