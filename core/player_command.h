#pragma once

// The player's command line. Started without arguments it runs (or, when it
// already runs, raises the running player's window); with one of the actions
// below it asks the running player to do that and ends.

#include <QString>
#include <QStringList>

enum class TPlayerRequest {
    Run,       // no arguments: the player itself
    Play,      // --play
    Stop,      // --stop
    Toggle,    // --toggle: stop when playing, play when stopped
    Quit,      // --quit
    Help,      // --help, -h
    Invalid,   // anything else; Error says what
};

struct TPlayerCommand {
    TPlayerRequest Request = TPlayerRequest::Run;
    QString Error;
};

// Arguments as the program received them, without the program's own name.
// At most one argument is taken: two actions at once have no order to run in.
TPlayerCommand ReadPlayerCommand(const QStringList& Arguments);

// True for the requests the running player carries out.
bool IsRemoteRequest(TPlayerRequest Request);

// The name of the running player's action for a remote request ("play",
// "stop", "toggle", "quit"), as the application's bus interface takes it;
// empty for any other request.
QString RemoteActionName(TPlayerRequest Request);

// What --help prints, ending in a new line.
QString PlayerCommandUsage(const QString& ProgramName);
