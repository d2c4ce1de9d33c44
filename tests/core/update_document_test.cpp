/*
 * Runs update notices through the XML parser and then through ReadUpdateDocument, and compares the
 * version, the newer flag and the message lines. ReadBody joins the two stages: a parse failure is
 * swallowed and the reader then works on a document without a tree, while an error from the reader
 * itself is handed back as text. Each row therefore expects either a complete announcement or part
 * of an error message.
 */
#include "core/app_error.h"
#include "core/update_document.h"
#include "core/xml_document.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct UpdateRow {
    const char* Name;
    const char* Body;
    // Null in the rows that expect an error; the test returns before it would be used.
    const char* Version;
    bool Newer;
    // Stays empty for a build that is not newer, even where the body holds messages.
    QStringList Lines;
    const char* Error = nullptr;  // part of the error's message, when reading fails
};

// As the check does it: a body that does not parse leaves no document.
std::optional<TUpdateAnnouncement> ReadBody(const char* Body, QString& Error)
{
    TXMLDocument document;
    document.SetXML(QString::fromUtf8(Body));
    try {
        document.SetActive(true);
    } catch (const EAppError&) {
    }
    // Only a failure of this second stage is reported. "Version 5 is out" does not parse, yet it
    // ends as an announcement with an empty version and Newer false, not as an error.
    try {
        return ReadUpdateDocument(document);
    } catch (const EAppError& error) {
        Error = error.Message();
        return std::nullopt;
    }
}

class UpdateDocumentTest : public testing::TestWithParam<UpdateRow> {};

TEST_P(UpdateDocumentTest, GivesTheVersionAndTheLinesOfANewerBuild)
{
    const UpdateRow& row = GetParam();
    QString error;
    const std::optional<TUpdateAnnouncement> update = ReadBody(row.Body, error);
    if (row.Error) {
        ASSERT_FALSE(update.has_value());
        EXPECT_TRUE(error.contains(QString::fromUtf8(row.Error))) << error.toStdString();
        return;
    }
    // The test must stop here when there is no value, because the checks below dereference the
    // optional.
    ASSERT_TRUE(update.has_value()) << error.toStdString();
    EXPECT_EQ(update->Version, QString::fromUtf8(row.Version));
    EXPECT_EQ(update->Newer, row.Newer);
    EXPECT_EQ(update->Lines, row.Lines);
}

// The version is looked up by its exact name, but the lines are picked by place: every child
// element after the first, whatever its name. With Message, Version, Message the version is "5"
// and the lines are "5" and "last". Empty and blank lines are kept. Lines are read only for a
// newer build, so markup inside a line is an error under version 5 and goes unnoticed under
// version 3.
const UpdateRow Rows[] = {
    {"newer build with lines in document order",
     "<update><Version>5</Version><Message>one</Message><Line>two &amp; three</Line><x>four</x></update>", "5", true,
     {"one", "two & three", "four"}},
    {"only a version", "<update><Version>5</Version></update>", "5", true, {}},
    {"pretty printed", "<?xml version=\"1.0\"?>\n<update>\n  <Version>4.1</Version>\n  <Message>one</Message>\n  <Message>two</Message>\n</update>\n",
     "4.1", true, {"one", "two"}},
    {"comments and processing instructions between lines",
     "<update><Version>5</Version><!--note--><Message>one</Message><?editor x?><Message>two</Message></update>", "5",
     true, {"one", "two"}},
    {"comment before the version", "<update><!--v--><Version>5</Version><Message>one</Message></update>", "5", true,
     {"one"}},
    {"version second: the first element is no line, the version is",
     "<update><Message>first</Message><Version>5</Version><Message>last</Message></update>", "5", true, {"5", "last"}},
    {"empty line", "<update><Version>5</Version><Message/><Message> </Message></update>", "5", true, {"", " "}},
    {"processing instruction named Version", "<update><?Version 9?><Version>4</Version></update>", "4", false, {}},
    {"same build", "<update><Version>4</Version><Message>m</Message></update>", "4", false, {}},
    {"version 10 sorts before 4", "<update><Version>10</Version><Message>m</Message></update>", "10", false, {}},
    {"version in another letter case", "<update><version>5</version><Message>m</Message></update>", "", false, {}},
    {"empty version", "<update><Version/><Message>m</Message></update>", "", false, {}},
    {"markup in a line of an older build is not read", "<update><Version>3</Version><Message><b>m</b></Message></update>",
     "3", false, {}},
    {"not XML", "Version 5 is out", "", false, {}},
    {"empty body", "", "", false, {}},
    {"HTML error page", "<html><body>Not found<br></body></html>", "", false, {}},
    {"well formed error page", "<html><body>Not found</body></html>", "", false, {}},

    {"markup inside the version", "<update><Version><b>5</b></Version></update>", nullptr, false, {},
     "\"Version\" holds markup"},
    {"markup inside a line", "<update><Version>5</Version><Message>new <b>now</b></Message></update>", nullptr, false, {},
     "\"Message\" holds markup"},
};

INSTANTIATE_TEST_SUITE_P(Rows, UpdateDocumentTest, testing::ValuesIn(Rows), RowName());

}  // namespace
