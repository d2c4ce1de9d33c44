/*
 * Checks the decoding of HTML character references and the doubling of ampersands that lets
 * decoded text appear unchanged on a control. Every decoding row also makes the round trip through
 * DoubleAmpersands() and DisplayedText(), so the two have to stay each other's inverse for these
 * texts. The closing test covers doubling alone and then after a decode.
 */
#include "core/accelerator_text.h"
#include "core/html_encoding.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

namespace {

struct DecodeRow {
    const char* Text;
    QString Decoded;
};

class HTMLDecodingTest : public testing::TestWithParam<DecodeRow> {};

TEST_P(HTMLDecodingTest, DecodesTheKnownReferencesLeftToRightAndLeavesTheRest)
{
    const QString decoded = THTMLEncoding::Decode(QString::fromUtf8(GetParam().Text));
    EXPECT_EQ(decoded, GetParam().Decoded);
    // Doubled, the decoded text shows on a text control exactly as decoded.
    EXPECT_EQ(DisplayedText(DoubleAmpersands(decoded)), decoded);
}

// Numeric references are decimal only and need at least one ASCII digit and the semicolon. Values
// from 1 to 1114111 are decoded, except the surrogates, whose first and last (55296 and 57343)
// stay as written. Named references are matched in lower case only.
const DecodeRow DecodeRows[] = {
    {"Rock &amp; Roll", "Rock & Roll"},
    {"&lt;b&gt;bold&lt;/b&gt;", "<b>bold</b>"},
    {"&quot;hi&quot;", "\"hi\""},
    {"&#233;t&#233;", QString::fromUtf8("\xC3\xA9t\xC3\xA9")},
    {"&#00065;", "A"},
    {"&#65535;", QString(QChar(0xFFFF))},
    {"&#128512;", QString::fromUcs4(U"\U0001F600")},
    {"&#65536;", QString::fromUcs4(U"\U00010000")},
    {"&#1114111;", QString::fromUcs4(U"\U0010FFFF")},
    // One pass: what a reference yields is not decoded again.
    {"&amp;lt;", "&lt;"},
    {"&#38;amp;", "&amp;"},
    {"&&amp;", "&&"},
    // Everything else keeps its "&".
    {"R&B", "R&B"},
    {"trailing &", "trailing &"},
    {"&AMP; &Lt; &apos; &nbsp; &copy;", "&AMP; &Lt; &apos; &nbsp; &copy;"},
    {"&amp", "&amp"},
    {"&#;", "&#;"},
    {"&#12a;", "&#12a;"},
    {"&#x41;", "&#x41;"},
    {"&#65", "&#65"},
    {"&# 65;", "&# 65;"},
    {"&#-5;", "&#-5;"},
    {"&#\xD9\xA3;", QString::fromUtf8("&#\xD9\xA3;")}, // Arabic-Indic digit three
    {"&#0;", "&#0;"},
    {"&#55296;", "&#55296;"}, // a lone surrogate names no character
    {"&#57343;", "&#57343;"},
    {"&#1114112;", "&#1114112;"},
    {"&#99999999999999999999999999;", "&#99999999999999999999999999;"},
    {"&#0;&amp;", "&#0;&"},
    {"", ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, HTMLDecodingTest, testing::ValuesIn(DecodeRows), KeyedRowName<&DecodeRow::Text>());

}  // namespace

TEST(HTMLEncoding, DoublesEveryAmpersand)
{
    const struct {
        const char* Text;
        const char* Doubled;
    } rows[] = {
        {"R&B", "R&&B"}, {"&&", "&&&&"}, {"&", "&&"}, {"none", "none"}, {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Text);
        EXPECT_EQ(DoubleAmpersands(row.Text), row.Doubled);
    }
    // Decoding runs once and gives "Drum &amp; Bass"; doubling then turns its single "&" into two
    // and leaves "amp;" as plain text.
    EXPECT_EQ(DoubleAmpersands(THTMLEncoding::Decode("Drum &amp;amp; Bass")), "Drum &&amp; Bass");
}
