#pragma once

// The real demo-station executable, started on a free port for a test or a
// bench and stopped with SIGTERM (as the run script stops it) when it ends:
// the one way every test and bench starts it (scripts/demo-station.sh is the
// scripts' way). Needs nothing of Qt, and is safe where threads run already
// (posix_spawn, no fork).

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

class DemoStationProcess {
public:
    // Starts demo-station with "--port 0" and Arguments, and waits up to ten
    // seconds for its "listening on" line. Listening() tells whether it came.
    explicit DemoStationProcess(const std::vector<std::string>& Arguments = {});
    ~DemoStationProcess();
    DemoStationProcess(const DemoStationProcess&) = delete;
    DemoStationProcess& operator=(const DemoStationProcess&) = delete;

    bool Listening() const { return FPort > 0; }
    int Port() const { return FPort; }
    // The address it printed, "http://127.0.0.1:PORT/".
    const std::string& StationURL() const { return FStationURL; }

    // Sends SIGTERM; the exit status, or nothing when it has not ended within Limit.
    std::optional<int> Stop(std::chrono::milliseconds Limit);
    // The exit status once it has ended, or nothing when it still runs after Limit.
    std::optional<int> WaitForExit(std::chrono::milliseconds Limit);

private:
    pid_t FPid = -1;
    std::optional<int> FExitStatus;
    int FPort = 0;
    std::string FStationURL;
};
