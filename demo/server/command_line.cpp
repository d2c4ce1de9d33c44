/*
 * Reads the demo server's arguments in one pass from left to right, starting from the defaults in
 * DemoOptions, so a repeated option keeps its last value. The first argument that doesn't fit ends
 * the pass with no options and a reason in Error. A help request also yields no options, but
 * leaves Error alone and sets ShowHelp, which is how the caller tells the two apart.
 */
#include "command_line.h"

#include <charconv>
#include <string_view>

namespace {

std::optional<int> ParsePort(std::string_view Text)
{
    int port = -1;
    // from_chars stops at the first character that is no digit, so comparing end with the end of
    // the text is what refuses "80a". "-1" does parse and falls to the range check.
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), port);
    if (error != std::errc() || end != Text.data() + Text.size() || port < 0 || port > 65535)
        return std::nullopt;
    return port;
}

}   // namespace

std::string UsageText()
{
    return "usage: demo-station [--port N] [--root DIR] [--announce-update]\n"
           "  Serves the Tolvane Radio demo station on http://127.0.0.1:N/ (default N: " +
           std::to_string(TOLVANE_DEMO_PORT) +
           "; 0 picks a free port).\n"
           "  --root DIR         the demo folder holding station/ and audio/ (default: " +
           std::string(TOLVANE_DEMO_ROOT) +
           ")\n"
           "  --announce-update  the update document announces a newer build\n"
           "  Prints \"listening on http://127.0.0.1:PORT/\" once it listens; stops on SIGINT or SIGTERM.\n";
}

std::optional<DemoOptions> ParseCommandLine(int ArgumentCount, char** Arguments, std::string& Error,
                                            bool& ShowHelp)
{
    DemoOptions options;
    ShowHelp = false;
    for (int index = 1; index < ArgumentCount; ++index) {
        const std::string_view argument = Arguments[index];
        // An option that needs a value but comes last drops through to the final branch and is
        // reported as incomplete.
        const bool hasValue = index + 1 < ArgumentCount;
        if (argument == "--help" || argument == "-h") {
            ShowHelp = true;
            return std::nullopt;
        }
        if (argument == "--announce-update") {
            options.AnnounceUpdate = true;
        } else if (argument == "--port" && hasValue) {
            // Stepping index here keeps the loop from reading the value as an option, and makes
            // the message below quote the value.
            const auto port = ParsePort(Arguments[++index]);
            if (!port) {
                Error = "not a port number: " + std::string(Arguments[index]);
                return std::nullopt;
            }
            options.Port = *port;
        } else if (argument == "--root" && hasValue) {
            options.Root = Arguments[++index];
        } else {
            Error = "unknown or incomplete argument: " + std::string(argument);
            return std::nullopt;
        }
    }
    return options;
}
