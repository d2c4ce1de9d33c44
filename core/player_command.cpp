/*
 * Judges the command line against two constant tables and keeps no state between calls.
 * ReadPlayerCommand refuses a list of more than one argument, so Qt's own options have to be taken
 * out by WithoutToolkitOptions first. The Options table is read in both directions: from an
 * option's text to its request, and from a request to the name of the action.
 */
#include "core/player_command.h"

#include "core/version_order.h"

#include <array>
#include <utility>

namespace {

struct TOption {
    TPlayerRequest Request;
    const char* Option;
    const char* Action;
};

// Run, Help, Version and Invalid have no row, and that alone makes IsRemoteRequest false for them.
// The usage text does not come from this table, so a new action needs its line there as well.
constexpr std::array Options{
    TOption{TPlayerRequest::Play, "--play", "play"},
    TOption{TPlayerRequest::Stop, "--stop", "stop"},
    TOption{TPlayerRequest::Toggle, "--toggle", "toggle"},
    TOption{TPlayerRequest::Quit, "--quit", "quit"},
};

// The options Qt's application objects take from the command line (Qt 6:
// QGuiApplication, QApplication, and the X11 and Wayland platforms), with
// whether each takes the next argument as its value.
struct TToolkitOption {
    const char* Name;
    bool TakesValue;
};

// The names stand without dashes, because ToolkitOptionOf strips one or two before it compares.
constexpr std::array ToolkitOptions{
    TToolkitOption{"platform", true},        TToolkitOption{"platformpluginpath", true},
    TToolkitOption{"platformtheme", true},   TToolkitOption{"plugin", true},
    TToolkitOption{"qwindowgeometry", true}, TToolkitOption{"geometry", true},
    TToolkitOption{"qwindowtitle", true},    TToolkitOption{"title", true},
    TToolkitOption{"qwindowicon", true},     TToolkitOption{"icon", true},
    TToolkitOption{"display", true},         TToolkitOption{"name", true},
    TToolkitOption{"session", true},         TToolkitOption{"style", true},
    TToolkitOption{"stylesheet", true},      TToolkitOption{"visual", true},
    TToolkitOption{"ncols", true},           TToolkitOption{"cmap", true},
    TToolkitOption{"qmljsdebugger", true},   TToolkitOption{"reverse", false},
    TToolkitOption{"widgetcount", false},    TToolkitOption{"nograb", false},
    TToolkitOption{"dograb", false},         TToolkitOption{"sync", false},
};

// The toolkit option an argument names ("-style", "--style", "-style=fusion"), if any.
const TToolkitOption* ToolkitOptionOf(const QString& Argument, bool& ValueAttached)
{
    QStringView name(Argument);
    if (!name.startsWith(u'-'))
        return nullptr;
    // At most two dashes go: "---style" leaves "-style", which matches no row.
    name = name.mid(name.startsWith(u"--") ? 2 : 1);
    const qsizetype equals = name.indexOf(u'=');
    // Not reached for an argument without a dash, so the caller sets its own starting value.
    // "-style=" counts as attached too, and the argument after it is then kept.
    ValueAttached = equals >= 0;
    if (ValueAttached)
        name = name.left(equals);
    // A flag with a value attached is no match: "-reverse=1" stays in the list, and
    // ReadPlayerCommand reports it as unknown.
    for (const TToolkitOption& option : ToolkitOptions)
        if (name == QLatin1String(option.Name) && (option.TakesValue || !ValueAttached))
            return &option;
    return nullptr;
}

TPlayerCommand Invalid(QString Error)
{
    return {TPlayerRequest::Invalid, std::move(Error)};
}

}   // namespace

TPlayerCommand ReadPlayerCommand(const QStringList& Arguments)
{
    if (Arguments.isEmpty())
        return {};
    // Tested before any option is looked at, so "--help --play" is refused as well, with both
    // words in the message.
    if (Arguments.size() > 1)
        return Invalid(QStringLiteral("one option at a time, not \"%1\"").arg(Arguments.join(u' ')));
    const QString& argument = Arguments.constFirst();
    if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
        return {TPlayerRequest::Help, {}};
    if (argument == QLatin1String("--version"))
        return {TPlayerRequest::Version, {}};
    // The whole argument has to match, letter case included: "--Play" and an empty argument both
    // end as unknown.
    for (const TOption& option : Options)
        if (argument == QLatin1String(option.Option))
            return {option.Request, {}};
    return Invalid(QStringLiteral("unknown option \"%1\"").arg(argument));
}

QStringList WithoutToolkitOptions(const QStringList& Arguments)
{
    QStringList rest;
    // With "-style", "fusion", "--play", the first matches at 0, the skip moves i to 1 and the
    // loop to 2, so only "--play" is kept. When "-style" comes last, the skip only moves i past
    // the end and the loop stops.
    for (qsizetype i = 0; i < Arguments.size(); ++i) {
        bool valueAttached = false;
        const TToolkitOption* option = ToolkitOptionOf(Arguments[i], valueAttached);
        if (!option) {
            rest.append(Arguments[i]);
            continue;
        }
        // Its value is the next argument, whatever that looks like, as Qt reads it.
        if (option->TakesValue && !valueAttached)
            ++i;
    }
    return rest;
}

bool IsRemoteRequest(TPlayerRequest Request)
{
    // Holds as long as no row of Options has an empty action text.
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
    return QStringLiteral("Usage: %1 [--play | --stop | --toggle | --quit | --version]\n"
                          "\n"
                          "Without an option, starts the player, or brings the running player's window to the front.\n"
                          "  --play     the running player plays the stream\n"
                          "  --stop     the running player stops\n"
                          "  --toggle   the running player stops when it plays, and plays when it is stopped\n"
                          "  --quit     the running player closes\n"
                          "  --version  prints the player's version\n"
                          "An action needs a running player: without one, nothing is done and the exit status is 1.\n"
                          "A wrong command line ends with the exit status 64.\n")
        .arg(ProgramName);
}

QString PlayerVersionText(const QString& ProgramName)
{
    // All three values go in with one arg call, so a "%2" inside the program name is not taken for
    // a place to fill.
    return QStringLiteral("%1 %2 (Build %3)\n")
        .arg(ProgramName, QLatin1String(PlayerVersion::Project), PlayerBuildNumber);
}
