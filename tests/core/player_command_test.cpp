/*
 * Checks how the player's arguments become one request, through tables of argument lists and their
 * expected readings. WithoutToolkitOptions takes Qt's options out, and ReadPlayerCommand turns a
 * list into a request or an error; each step is tested apart, so the command rows hold no Qt
 * options. A request meant for a running player must also map to an action name. Two plain tests
 * pin the fixed parts of the usage and version texts.
 */
#include "core/player_command.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

namespace {

struct CommandRow {
    const char* Name;
    // Without the program's own name: an empty list is what starts the player.
    QStringList Arguments;
    TPlayerRequest Request;
    QString Action;   // the running player's action, for a remote request
};

class PlayerCommandTest : public testing::TestWithParam<CommandRow> {};

TEST_P(PlayerCommandTest, OneOptionAtMostAndOnlyTheKnownOnes)
{
    const CommandRow& row = GetParam();
    const TPlayerCommand command = ReadPlayerCommand(row.Arguments);
    EXPECT_EQ(command.Request, row.Request);
    // Both sides are booleans, so this fails for an invalid request without a message and also for
    // a valid one that carries a message.
    EXPECT_EQ(command.Error.isEmpty(), row.Request != TPlayerRequest::Invalid) << command.Error.toStdString();
    // Run, Help, Version and Invalid have no action, so they must not count as remote, and the
    // name asked for below must then be empty.
    EXPECT_EQ(IsRemoteRequest(command.Request), !row.Action.isEmpty());
    EXPECT_EQ(RemoteActionName(command.Request), row.Action);
}

// Arguments are counted, not compared: "--play" given twice is refused just as "--play --stop" is.
// An empty argument is still an argument, so {""} is Invalid while {} is Run.
const CommandRow CommandRows[] = {
    {"nothing runs the player", {}, TPlayerRequest::Run, {}},
    {"play", {"--play"}, TPlayerRequest::Play, "play"},
    {"stop", {"--stop"}, TPlayerRequest::Stop, "stop"},
    {"toggle", {"--toggle"}, TPlayerRequest::Toggle, "toggle"},
    {"quit", {"--quit"}, TPlayerRequest::Quit, "quit"},
    {"help", {"--help"}, TPlayerRequest::Help, {}},
    {"short help", {"-h"}, TPlayerRequest::Help, {}},
    {"version", {"--version"}, TPlayerRequest::Version, {}},
    {"version with something else", {"--version", "--play"}, TPlayerRequest::Invalid, {}},
    {"two actions", {"--play", "--stop"}, TPlayerRequest::Invalid, {}},
    {"the same action twice", {"--play", "--play"}, TPlayerRequest::Invalid, {}},
    {"an unknown option", {"--shuffle"}, TPlayerRequest::Invalid, {}},
    {"letter case counts", {"--PLAY"}, TPlayerRequest::Invalid, {}},
    {"a single dash", {"-play"}, TPlayerRequest::Invalid, {}},
    {"an option with a value", {"--play=now"}, TPlayerRequest::Invalid, {}},
    {"an address to open", {"https://radio.example/stream.mp3"}, TPlayerRequest::Invalid, {}},
    {"an empty argument", {""}, TPlayerRequest::Invalid, {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, PlayerCommandTest, testing::ValuesIn(CommandRows), RowName());

}  // namespace

// Pins only the opening words, the option names and the final newline; the wording between them
// may change freely.
TEST(PlayerCommandUsage, NamesEveryOption)
{
    const QString usage = PlayerCommandUsage(QStringLiteral("tolvane-radio"));
    EXPECT_TRUE(usage.startsWith(QLatin1String("Usage: tolvane-radio ")));
    for (const char* option : {"--play", "--stop", "--toggle", "--quit", "--version"})
        EXPECT_TRUE(usage.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(usage.endsWith(u'\n'));
}

TEST(PlayerCommandVersion, NamesTheVersionAndTheBuild)
{
    const QString version = PlayerVersionText(QStringLiteral("tolvane-radio"));
    EXPECT_TRUE(version.startsWith(QLatin1String("tolvane-radio 1."))) << version.toStdString();
    // The build number is matched exactly and the version only up to "1.", so a new build number
    // must be entered here too.
    EXPECT_TRUE(version.endsWith(QLatin1String(" (Build 4)\n"))) << version.toStdString();
}

namespace {

struct ToolkitOptionRow {
    const char* Name;
    QStringList Arguments;
    QStringList Left;   // what the player's own reading gets
};

class ToolkitOptionTest : public testing::TestWithParam<ToolkitOptionRow> {};

// Qt's own options are Qt's: the player judges what is left, before Qt starts.
TEST_P(ToolkitOptionTest, QtsOwnOptionsAreLeftToQt)
{
    const ToolkitOptionRow& row = GetParam();
    EXPECT_EQ(WithoutToolkitOptions(row.Arguments), row.Left);
}

// An option matches by its whole name after one or two dashes. One that takes a value also takes
// the next argument unread: "-title --play" leaves nothing, so the player would start as if given
// no arguments. With "--platform xcb --play", the first two go and "--play" stays.
const ToolkitOptionRow ToolkitOptionRows[] = {
    {"nothing", {}, {}},
    {"a platform and its value", {"-platform", "offscreen"}, {}},
    {"two dashes, as Qt also reads them", {"--platform", "xcb", "--play"}, {"--play"}},
    {"a value attached", {"-style=fusion", "--stop"}, {"--stop"}},
    {"an option without a value", {"-reverse", "--toggle"}, {"--toggle"}},
    {"the value is taken whatever it looks like", {"-title", "--play"}, {}},
    {"a value where Qt takes none is not Qt's", {"-reverse=yes"}, {"-reverse=yes"}},
    {"an option Qt does not know stays", {"-shuffle", "--play"}, {"-shuffle", "--play"}},
    {"the player's own options stay", {"--play", "-display", ":1"}, {"--play"}},
    {"a prefix of a Qt option is not one", {"-plat", "x"}, {"-plat", "x"}},
    {"a last option missing its value", {"--play", "-style"}, {"--play"}},
};

INSTANTIATE_TEST_SUITE_P(Rows, ToolkitOptionTest, testing::ValuesIn(ToolkitOptionRows), RowName());

}  // namespace
