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
    Version,   // --version
    Invalid,   // anything else; Error says what
};

struct TPlayerCommand {
    TPlayerRequest Request = TPlayerRequest::Run;
    QString Error;
};

// Arguments as the program received them, without the program's own name.
// At most one argument is taken: two actions at once have no order to run in.
TPlayerCommand ReadPlayerCommand(const QStringList& Arguments);

// The arguments without the window system's own options, the ones Qt takes
// for itself when it starts (-platform NAME, -style NAME, -reverse, ...; also
// written with two dashes, and those with a value also as -option=value).
// Read before anything of the window system is touched, so that a command
// line is judged, and --help answered, where there is no display at all.
QStringList WithoutToolkitOptions(const QStringList& Arguments);

// True for the requests the running player carries out.
bool IsRemoteRequest(TPlayerRequest Request);

// The name of the running player's action for a remote request ("play",
// "stop", "toggle", "quit"), as the application's bus interface takes it;
// empty for any other request.
QString RemoteActionName(TPlayerRequest Request);

// What --help prints, ending in a new line.
QString PlayerCommandUsage(const QString& ProgramName);

// What --version prints, ending in a new line: the program, its version and
// the build number the version line shows.
QString PlayerVersionText(const QString& ProgramName);
