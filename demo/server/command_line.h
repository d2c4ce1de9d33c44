#pragma once

// What `demo-station [--port N] [--root DIR] [--announce-update]` asks for.

#include <filesystem>
#include <optional>
#include <string>

struct DemoOptions {
    int Port = TOLVANE_DEMO_PORT;             // 0: any free port
    std::filesystem::path Root = TOLVANE_DEMO_ROOT;   // holds station/, announce-update/ and audio/
    bool AnnounceUpdate = false;              // serve an update document that names a newer build
};

// The options, or nothing after writing the reason (or the usage) to Error.
// ShowHelp is set when the caller asked for the usage text.
std::optional<DemoOptions> ParseCommandLine(int ArgumentCount, char** Arguments, std::string& Error,
                                            bool& ShowHelp);

std::string UsageText();
