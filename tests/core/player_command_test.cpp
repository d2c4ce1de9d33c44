/*
 * Checks how the argument list becomes one request, and which requests are passed on as an action
 * of a running player. Each row gives the arguments, the expected request and the expected action
 * name, and one parameterised test compares all three. A separate test looks at the usage text.
 */
#include "core/player_command.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

namespace {

struct CommandRow {
    const char* Name;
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
    // An error text must accompany Invalid and no other request.
    EXPECT_EQ(command.Error.isEmpty(), row.Request != TPlayerRequest::Invalid) << command.Error.toStdString();
    // An empty Action marks a request that is not remote, as for Run, Help and Invalid, so both
    // helpers are checked against the same field.
    EXPECT_EQ(IsRemoteRequest(command.Request), !row.Action.isEmpty());
    EXPECT_EQ(RemoteActionName(command.Request), row.Action);
}

// The number of arguments counts, not their variety: "--play" given twice is as invalid as
// "--play" with "--stop". An empty argument is still an argument and does not fall back to Run.
const CommandRow CommandRows[] = {
    {"nothing runs the player", {}, TPlayerRequest::Run, {}},
    {"play", {"--play"}, TPlayerRequest::Play, "play"},
    {"stop", {"--stop"}, TPlayerRequest::Stop, "stop"},
    {"toggle", {"--toggle"}, TPlayerRequest::Toggle, "toggle"},
    {"quit", {"--quit"}, TPlayerRequest::Quit, "quit"},
    {"help", {"--help"}, TPlayerRequest::Help, {}},
    {"short help", {"-h"}, TPlayerRequest::Help, {}},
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

TEST(PlayerCommandUsage, NamesEveryOption)
{
    const QString usage = PlayerCommandUsage(QStringLiteral("tolvane-radio"));
    EXPECT_TRUE(usage.startsWith(QLatin1String("Usage: tolvane-radio ")));
    // The option is streamed into the message because a failure in the loop would not otherwise
    // tell which one is absent.
    for (const char* option : {"--play", "--stop", "--toggle", "--quit"})
        EXPECT_TRUE(usage.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(usage.endsWith(u'\n'));
}
