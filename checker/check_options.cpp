/*
 * Turns the argument list into check options in one pass from left to right, then settles the
 * station address. A bad option or timeout ends the pass at once with Error set, so a caller has
 * to look at Error before using Options, whose address is still unset then. Parsing goes on after
 * --help, so Help and Error can both be set.
 */
#include "checker/check_options.h"

#include "platform/settings/station_setting.h"

namespace {

// Long enough for any station, short enough for a monitoring system.
constexpr int LongestTimeoutSeconds = 300;

}  // namespace

TCheckCommandLine ParseCheckCommandLine(const QStringList& Arguments)
{
    TCheckCommandLine result;
    QStringList addresses;
    for (int i = 1; i < Arguments.size(); ++i) {
        const QString& argument = Arguments[i];
        if (argument == QLatin1String("--json")) {
            result.Json = true;
        } else if (argument == QLatin1String("--no-stream")) {
            result.Options.CheckStream = false;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            result.Help = true;
        } else if (argument == QLatin1String("--timeout")) {
            bool ok = false;
            // With --timeout as the last argument ok stays false, so a missing value gets the same
            // error as "abc", "0" or "301".
            const int seconds = i + 1 < Arguments.size() ? Arguments[i + 1].toInt(&ok) : 0;
            if (!ok || seconds < 1 || seconds > LongestTimeoutSeconds) {
                result.Error = QStringLiteral("--timeout needs a whole number of seconds from 1 to %1.")
                                   .arg(LongestTimeoutSeconds);
                return result;
            }
            result.Options.TimeoutSeconds = seconds;
            // Steps over the value, or the 20 of "--timeout 20" would be read as a station
            // address.
            ++i;
        } else if (argument.startsWith(QLatin1String("--"))) {
            result.Error = QStringLiteral("Unknown option %1.").arg(argument);
            return result;
        } else {
            addresses.append(argument);
        }
    }
    // Counted after the loop, so an unknown option is reported ahead of a surplus address.
    if (addresses.size() > 1) {
        result.Error = QStringLiteral("Give one station address.");
        return result;
    }
    result.Options.StationURL = addresses.isEmpty() ? StationBaseURLSetting() : addresses.first();
    return result;
}

QString CheckUsage()
{
    return QStringLiteral(
        "Usage: tolvane-station-check [--json] [--no-stream] [--timeout S] [STATION_URL]\n"
        "Reads a station as the Tolvane Radio player does and reports every problem.\n"
        "  STATION_URL   the station's base address (http or https, ending in \"/\");\n"
        "                default: TOLVANE_STATION_URL, else the player's built-in address\n"
        "  --json        a machine-readable report (schema in the README)\n"
        "  --no-stream   do not open the stream\n"
        "  --timeout S   seconds to connect, and without data, for each fetch (default 5)\n"
        "Exit status: 0 nothing to report, 1 warnings, 2 errors, 3 the station could not be read.\n");
}
