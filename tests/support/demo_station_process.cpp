/*
 * Starts a child server with its standard output on a pipe, learns the port from the first line it
 * prints, and later collects its exit status. The constructor does the starting and the reading;
 * Stop sends a signal and then relies on WaitForExit's polling. Both share FExitStatus: once it is
 * set the child has been reaped, and its process id must not be signalled again, as the system may
 * reuse it.
 */
#include "tests/support/demo_station_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

constexpr std::string_view ListeningPrefix = "listening on http://127.0.0.1:";

// Reads the first line the server prints, up to Limit.
std::string ReadFirstLine(int Descriptor, std::chrono::milliseconds Limit)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + Limit;
    std::string line;
    while (Clock::now() < deadline) {
        pollfd ready{Descriptor, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // One is added because the cast drops fractions: with 0.4 ms left poll gets 1, not 0, and
        // does not spin. A timeout or an interrupted poll goes back to the deadline check.
        if (poll(&ready, 1, static_cast<int>(left.count()) + 1) <= 0)
            continue;
        char c = 0;
        if (read(Descriptor, &c, 1) != 1 || c == '\n')
            break;   // end of output (it exited) or the end of the line
        line += c;
    }
    return line;
}

}   // namespace

DemoStationProcess::DemoStationProcess(const std::vector<std::string>& Arguments)
{
    int output[2];
    if (pipe(output) != 0)
        throw std::runtime_error("pipe failed");

    std::vector<std::string> words{DEMO_STATION_EXECUTABLE, "--port", "0"};
    words.insert(words.end(), Arguments.begin(), Arguments.end());
    // Pointers are taken only once words is complete, since growing it could move the strings.
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, output[1]);
    const int spawned = posix_spawn(&FPid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end, a child that exits early would not show as end of
    // output.
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        FPid = -1;
        throw std::runtime_error(std::string("cannot start demo-station: ") + std::strerror(spawned));
    }

    const std::string line = ReadFirstLine(output[0], std::chrono::seconds(10));
    close(output[0]);
    // A line cut short by the deadline lacks the final slash and leaves the port at 0. With 8080/
    // after the prefix, stoi reads 8080 and stops at the slash.
    if (line.starts_with(ListeningPrefix) && line.ends_with("/")) {
        FPort = std::stoi(line.substr(ListeningPrefix.size()));
        FStationURL = line.substr(std::string_view("listening on ").size());
    }
}

DemoStationProcess::~DemoStationProcess()
{
    if (FPid <= 0 || FExitStatus)
        return;
    if (!Stop(std::chrono::seconds(10))) {
        kill(FPid, SIGKILL);
        waitpid(FPid, nullptr, 0);
    }
}

std::optional<int> DemoStationProcess::Stop(std::chrono::milliseconds Limit)
{
    if (!FExitStatus)
        kill(FPid, SIGTERM);
    return WaitForExit(Limit);
}

std::optional<int> DemoStationProcess::WaitForExit(std::chrono::milliseconds Limit)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + Limit;
    while (!FExitStatus) {
        int status = 0;
        const pid_t ended = waitpid(FPid, &status, WNOHANG);
        // An exit code of 3 gives 3; an end by SIGTERM, signal 15, gives 143.
        if (ended == FPid)
            FExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        else if (ended < 0 || Clock::now() >= deadline)
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return FExitStatus;
}
