// tolvane-station-check: reads a station the way the player does and reports
// what a listener will get, and every problem on the way.
//
//   tolvane-station-check [--json] [--no-stream] [--timeout S] [STATION_URL]
//
// The station's base address comes from the argument, else from
// TOLVANE_STATION_URL, else the address built into the player. Exit status:
// 0 nothing to report, 1 warnings only, 2 errors, 3 the station could not be
// read at all, 64 a wrong command line.
#include "checker/check_options.h"
#include "checker/station_check.h"
#include "platform/http/net_http_client.h"

#include <QCoreApplication>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    // libcurl's global state must be set up before any thread exists.
    InitHTTPGlobal();
    QCoreApplication application(argc, argv);
    // Numbers are read and written with the C locale, as in the player.
    std::setlocale(LC_NUMERIC, "C");
    // The stream is opened to check it, never heard.
    qputenv("TOLVANE_AUDIO_OUTPUT", "null");

    const TCheckCommandLine commandLine = ParseCheckCommandLine(QCoreApplication::arguments());
    if (!commandLine.Error.isEmpty()) {
        std::fprintf(stderr, "%s\n%s", qPrintable(commandLine.Error), qPrintable(CheckUsage()));
        return 64;
    }
    if (commandLine.Help) {
        std::fputs(qPrintable(CheckUsage()), stdout);
        return 0;
    }

    const TCheckReport report = RunStationCheck(commandLine.Options);
    const QByteArray output = commandLine.Json ? ReportAsJSON(report) : ReportAsText(report).toUtf8();
    std::fwrite(output.constData(), 1, std::size_t(output.size()), stdout);
    return ExitStatusOf(report);
}
