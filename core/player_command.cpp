/*
 * Translates the command line into a request, and a request into the action name sent to the
 * running player. Both directions read the same Options table, so an option and its action cannot
 * drift apart. Text that matches nothing comes back as an Invalid request with a message, not as
 * an exception.
 */
#include "core/player_command.h"

#include <array>
#include <utility>

namespace {

struct TOption {
    TPlayerRequest Request;
    const char* Option;
    const char* Action;
};

// A request is remote exactly when it has a row here with a non-empty action. The usage text is
// written separately and has to be kept in step by hand.
constexpr std::array Options{
    TOption{TPlayerRequest::Play, "--play", "play"},
    TOption{TPlayerRequest::Stop, "--stop", "stop"},
    TOption{TPlayerRequest::Toggle, "--toggle", "toggle"},
    TOption{TPlayerRequest::Quit, "--quit", "quit"},
};

TPlayerCommand Invalid(QString Error)
{
    return {TPlayerRequest::Invalid, std::move(Error)};
}

}   // namespace

TPlayerCommand ReadPlayerCommand(const QStringList& Arguments)
{
    // The default-constructed command is Run with an empty error.
    if (Arguments.isEmpty())
        return {};
    if (Arguments.size() > 1)
        return Invalid(QStringLiteral("one option at a time, not \"%1\"").arg(Arguments.join(u' ')));
    const QString& argument = Arguments.constFirst();
    if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
        return {TPlayerRequest::Help, {}};
    // The comparison is exact and case-sensitive, so "--Play" falls through to the unknown option
    // error.
    for (const TOption& option : Options)
        if (argument == QLatin1String(option.Option))
            return {option.Request, {}};
    return Invalid(QStringLiteral("unknown option \"%1\"").arg(argument));
}

// Run, Help and Invalid have no row in Options, get an empty name and so give false.
bool IsRemoteRequest(TPlayerRequest Request)
{
    return !RemoteActionName(Request).isEmpty();
}

QString RemoteActionName(TPlayerRequest Request)
{
    for (const TOption& option : Options)
        if (option.Request == Request)
            return QLatin1String(option.Action);
    return {};
}

QString PlayerCommandUsage(const QString& ProgramName)
{
    return QStringLiteral("Usage: %1 [--play | --stop | --toggle | --quit]\n"
                          "\n"
                          "Without an option, starts the player, or brings the running player's window to the front.\n"
                          "  --play     the running player plays the stream\n"
                          "  --stop     the running player stops\n"
                          "  --toggle   the running player stops when it plays, and plays when it is stopped\n"
                          "  --quit     the running player closes\n"
                          "An option needs a running player: without one, nothing is done and the exit status is 1.\n")
        .arg(ProgramName);
}
