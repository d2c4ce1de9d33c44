#pragma once

// What the benches that run whole programs share (the player's executable,
// mpv, a display server): starting a child with its output captured, reading
// what /proc tells of it, and the demo station as a child. Plain C++: these
// benches link nothing of the player, so they measure the program as shipped.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Bench {

using Clock = std::chrono::steady_clock;

double SecondsBetween(Clock::time_point Start, Clock::time_point End);

// The middle figure (the mean of the two middle ones of an even count); -1 without figures.
double Median(std::vector<double> Values);

// A field of /proc/PID/status in kB ("VmHWM:", "VmRSS:"); -1 when missing.
long StatusKilobytes(pid_t Pid, const char* Field);
// The proportional set size (smaps_rollup): shared pages count by the share
// of each process that maps them. -1 when the process is gone.
long PssKilobytes(pid_t Pid);
// The PSS the process would have if no other process mapped the files whose
// path contains one of Stacks (Qt's, FFmpeg's, GStreamer's libraries): their
// resident pages counted whole, every other mapping by its PSS. Unlike PSS,
// it does not move with what else on the machine maps those libraries.
long PssAloneKilobytes(pid_t Pid, const std::vector<std::string>& Stacks);
// The pages no other process maps (Private_Clean + Private_Dirty of
// smaps_rollup): unlike PSS, it does not move with what else runs.
long PrivateKilobytes(pid_t Pid);
// User plus system CPU seconds the process has used so far; -1 when gone.
double CpuSeconds(pid_t Pid);

// The PSS of a process split by what is mapped (/proc/PID/smaps), in kB per
// kind, in the order of KindNames().
using TPssSplit = std::map<std::string, long>;
TPssSplit SplitPss(pid_t Pid);
const std::vector<std::string>& KindNames();
// The files (and kinds of anonymous memory) with the largest PSS, in kB, largest first.
std::vector<std::pair<std::string, long>> LargestMappings(pid_t Pid, size_t Count);
// The resident size of each file, and of each kind of anonymous memory, in kB.
std::map<std::string, long> ResidentByMapping(pid_t Pid);

// Runs a shell command and returns its standard output, or nothing when it fails.
std::optional<std::string> Capture(const std::string& CommandLine);

// A child process whose standard output and error are read as they come.
// Stopped (SIGTERM, then SIGKILL after 10 s) and reaped when it goes.
class TChild {
public:
    TChild() = default;
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;
    ~TChild() { Stop(); }

    // Starts Arguments[0] (a path) with this process's environment plus
    // Added (NAME=VALUE, replacing a variable of the same name). PassFd, when
    // not -1, is handed to the child as its descriptor 3. Standard input is
    // /dev/null. False (and a line on standard error) when it did not start.
    bool Start(const std::vector<std::string>& Arguments, const std::vector<std::string>& Added = {},
               int PassFd = -1);
    pid_t Pid() const { return FPid; }
    Clock::time_point Started() const { return FStarted; }
    // Reads what the child has written since the last call; returns all of it so far.
    const std::string& Drain();
    // The descriptor its output arrives on (for poll), -1 when not running.
    int OutputFd() const { return FOutput; }
    // True once the child has ended (reaped).
    bool Exited();
    void Stop(int Signal = 15);

private:
    pid_t FPid = -1;
    int FOutput = -1;
    bool FExited = true;
    std::string FText;
    Clock::time_point FStarted;
};

}   // namespace Bench
