/*
 * Measures processes through /proc and runs the child processes to be measured. The readers parse
 * status, stat, smaps_rollup or smaps afresh on each call and share no state. For figures by kind
 * or file, ReadMappings parses smaps, KindsOf labels each mapping, and SplitPss, ResidentByMapping
 * and LargestMappings add up the labelled sizes. TChild holds one child at a time: Start spawns it
 * with its output on a pipe, Drain gathers that output, and Stop ends and reaps it. Memory figures
 * are in kB.
 */
#include "bench/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

extern char** environ;

namespace Bench {

double SecondsBetween(Clock::time_point Start, Clock::time_point End)
{
    return std::chrono::duration<double>(End - Start).count();
}

// Values comes by copy, so sorting leaves the caller's order alone. {4, 1, 3, 2} sorts to 1, 2, 3,
// 4, middle is 2, and the result is (2 + 3) / 2 = 2.5. Without values the result is -1, which
// cannot pass for a measured time or size.
double Median(std::vector<double> Values)
{
    if (Values.empty())
        return -1;
    std::sort(Values.begin(), Values.end());
    const size_t middle = Values.size() / 2;
    return Values.size() % 2 ? Values[middle] : (Values[middle - 1] + Values[middle]) / 2;
}

// Field has to include its colon, as in "VmRSS:". The number is parsed from right behind the
// matched text, so with "VmRSS" alone strtol would stop at the colon and give 0. The trailing "kB"
// ends the parse.
long StatusKilobytes(pid_t Pid, const char* Field)
{
    std::ifstream status("/proc/" + std::to_string(Pid) + "/status");
    std::string line;
    const size_t length = std::strlen(Field);
    while (std::getline(status, line))
        if (line.compare(0, length, Field) == 0)
            return std::strtol(line.c_str() + length, nullptr, 10);
    return -1;
}

long PssKilobytes(pid_t Pid)
{
    std::ifstream rollup("/proc/" + std::to_string(Pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line))
        if (line.rfind("Pss:", 0) == 0)
            return std::strtol(line.c_str() + 4, nullptr, 10);
    return -1;
}

// Sums the clean and dirty private pages. The total starts at -1 so that a missing file differs
// from a process with no private memory: lines of 12 and 300 take it from -1 to 12 and then to
// 312.
long PrivateKilobytes(pid_t Pid)
{
    std::ifstream rollup("/proc/" + std::to_string(Pid) + "/smaps_rollup");
    std::string line;
    long total = -1;
    while (std::getline(rollup, line))
        if (line.rfind("Private_Clean:", 0) == 0 || line.rfind("Private_Dirty:", 0) == 0)
            total = std::max(total, 0L) + std::strtol(line.c_str() + line.find(':') + 1, nullptr, 10);
    return total;
}

double CpuSeconds(pid_t Pid)
{
    std::ifstream stat("/proc/" + std::to_string(Pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself hold spaces or a ')', so fields are
    // counted from the last ')' and not from the start of the line.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    unsigned long long user = 0, system = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14)
            user = std::stoull(field);
        else if (number == 15)
            system = std::stoull(field);
    }
    // Both counters are in clock ticks and cover the process's threads. At 100 ticks a second, 150
    // user and 50 system ticks make 2.0 seconds.
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

// ---- PSS by kind of mapping -------------------------------------------------

namespace {

const char* const KindQt = "Qt libraries and plugins";
const char* const KindGl = "OpenGL (Mesa, libLLVM, libGL*)";
const char* const KindMedia = "media back end libraries (libmpv, FFmpeg; GStreamer and its plug-ins)";
const char* const KindOtherLibraries = "other libraries and the program";
const char* const KindFonts = "fonts and font caches";
const char* const KindShared = "shared memory (window buffers)";
const char* const KindHeap = "anonymous: main heap";
const char* const KindArenas = "anonymous: other threads' malloc arenas";
const char* const KindStacks = "anonymous: thread stacks";
const char* const KindOtherAnonymous = "anonymous: other (large blocks, buffers)";

bool Contains(const std::string& Text, const char* Part)
{
    return Text.find(Part) != std::string::npos;
}

bool EndsWith(const std::string& Text, const char* End)
{
    const size_t length = std::strlen(End);
    return Text.size() >= length && Text.compare(Text.size() - length, length, End) == 0;
}

// One address range of smaps, End exclusive, with sizes in kB. Path is empty for plain anonymous
// memory and bracketed for special ranges such as "[heap]".
struct TMapping {
    unsigned long long Start = 0, End = 0;
    std::string Permissions, Path;
    long Pss = 0;
    long Rss = 0;
};

// The first match wins, so the order of the tests matters: a GStreamer plug-in of Qt under
// /qt6/plugins/ counts as Qt although its name may contain "libgst". Matching is by case-sensitive
// substring.
const char* KindOfFile(const std::string& Path)
{
    if (Contains(Path, "libQt6") || Contains(Path, "/qt6/plugins/"))
        return KindQt;
    for (const char* gl : {"libLLVM", "_dri.so", "libGL", "libEGL", "libglapi", "libgbm", "libdrm", "libvulkan"})
        if (Contains(Path, gl))
            return KindGl;
    for (const char* media : {"libmpv", "libavcodec", "libavformat", "libavutil", "libavfilter", "libavdevice",
                              "libswresample", "libswscale", "libpostproc", "libgst", "/gstreamer-1.0/"})
        if (Contains(Path, media))
            return KindMedia;
    if (Contains(Path, "/fonts/") || Contains(Path, "fontconfig") || EndsWith(Path, ".ttf") ||
        EndsWith(Path, ".otf") || EndsWith(Path, ".pcf") || EndsWith(Path, ".pcf.gz"))
        return KindFonts;
    if (Contains(Path, "SYSV") || Contains(Path, "/memfd:") || Path.rfind("/dev/shm", 0) == 0)
        return KindShared;
    return KindOtherLibraries;
}

}   // namespace

// Fixes the order of the kinds and is the list SplitPss sets to zero. A new kind constant has to
// be added here too, or it is missing from splits in which no mapping has it.
const std::vector<std::string>& KindNames()
{
    static const std::vector<std::string> names{KindQt,  KindGl,     KindMedia,  KindOtherLibraries,
                                                KindFonts, KindShared, KindHeap, KindArenas,
                                                KindStacks, KindOtherAnonymous};
    return names;
}

namespace {

std::vector<TMapping> ReadMappings(pid_t Pid)
{
    std::ifstream smaps("/proc/" + std::to_string(Pid) + "/smaps");
    std::vector<TMapping> mappings;
    std::string line;
    while (std::getline(smaps, line)) {
        // The size lines follow the header of their mapping, so they belong to the last one
        // pushed. The colon in the prefix keeps out longer names such as "Pss_Dirty:".
        if (line.rfind("Pss:", 0) == 0 && !mappings.empty()) {
            mappings.back().Pss = std::strtol(line.c_str() + 4, nullptr, 10);
            continue;
        }
        if (line.rfind("Rss:", 0) == 0 && !mappings.empty()) {
            mappings.back().Rss = std::strtol(line.c_str() + 4, nullptr, 10);
            continue;
        }
        // A mapping's header: "start-end perms offset dev inode [path]".
        const size_t dash = line.find('-');
        // Tells headers from the remaining field lines. In "7f10a000-7f10c000 r-xp 00000000 08:01
        // ..." the dash at index 8 comes before the first colon, which is in the device;
        // "Private_Clean: 12 kB" has no dash.
        if (dash == std::string::npos || dash == 0 || line.find(':') < dash)
            continue;
        std::istringstream fields(line);
        std::string range, offset, device, inode;
        TMapping mapping;
        if (!(fields >> range >> mapping.Permissions >> offset >> device >> inode))
            continue;
        mapping.Start = std::stoull(range.substr(0, dash), nullptr, 16);
        mapping.End = std::stoull(range.substr(dash + 1), nullptr, 16);
        // Takes the rest of the line, so a path with spaces or a " (deleted)" suffix stays whole.
        // For an anonymous mapping nothing is left to read and Path stays empty.
        std::getline(fields >> std::ws, mapping.Path);
        mappings.push_back(std::move(mapping));
    }
    return mappings;
}

// The kind of each mapping, in the order of Mappings.
std::vector<const char*> KindsOf(const std::vector<TMapping>& mappings)
{
    std::vector<const char*> kinds;
    // glibc's arenas of threads other than the main one are 64 MiB-aligned
    // heaps; a thread's stack lies right above its guard page.
    const unsigned long long arenaAlignment = 64ull << 20;
    for (size_t i = 0; i < mappings.size(); ++i) {
        const TMapping& mapping = mappings[i];
        const char* kind = nullptr;
        if (mapping.Path == "[heap]")
            kind = KindHeap;
        else if (mapping.Path == "[stack]")
            kind = KindStacks;
        else if (mapping.Path.empty()) {
            // Looks for an inaccessible anonymous range that ends exactly where this one starts.
            // The 64 KiB limit keeps out large reserved ranges, such as the unused rest of an
            // arena. This relies on the mappings being in address order, as smaps lists them.
            const bool afterGuard = i > 0 && mappings[i - 1].Path.empty() &&
                                    mappings[i - 1].Permissions.rfind("---", 0) == 0 &&
                                    mappings[i - 1].End == mapping.Start &&
                                    mappings[i - 1].End - mappings[i - 1].Start <= 64 * 1024;
            // Tested before the stack rule, so an aligned range behind a guard counts as an arena.
            // 0x7f5c00000000 is a multiple of 0x4000000 and matches; 0x7f5c01000000 is not, and
            // with a guard below it and a size of 8 MiB it counts as a stack.
            if (mapping.Start % arenaAlignment == 0)
                kind = KindArenas;
            else if (afterGuard && mapping.End - mapping.Start >= (1ull << 20))
                kind = KindStacks;
            else
                kind = KindOtherAnonymous;
        } else if (mapping.Path[0] == '[')
            kind = KindOtherLibraries;
        else
            kind = KindOfFile(mapping.Path);
        kinds.push_back(kind);
    }
    return kinds;
}

}   // namespace

// Estimates the PSS as if this process were the only user of the files whose path contains one of
// Stacks: those count with their full resident size. A library with 3000 kB resident, shared
// evenly by three processes, adds 3000 here and not 1000.
long PssAloneKilobytes(pid_t Pid, const std::vector<std::string>& Stacks)
{
    const std::vector<TMapping> mappings = ReadMappings(Pid);
    if (mappings.empty())
        return -1;
    long total = 0;
    for (const TMapping& mapping : mappings) {
        bool shared = false;
        for (const std::string& stack : Stacks)
            shared = shared || mapping.Path.find(stack) != std::string::npos;
        total += shared ? mapping.Rss : mapping.Pss;
    }
    return total;
}

// Each kind is present in the result, at 0 if no mapping has it. An unreadable process therefore
// gives a split of zeros and not an error.
TPssSplit SplitPss(pid_t Pid)
{
    const std::vector<TMapping> mappings = ReadMappings(Pid);
    const std::vector<const char*> kinds = KindsOf(mappings);
    TPssSplit split;
    for (const auto& name : KindNames())
        split[name] = 0;
    for (size_t i = 0; i < mappings.size(); ++i)
        split[kinds[i]] += mappings[i].Pss;
    return split;
}

namespace {

// One field of smaps added up per file, and per kind of anonymous memory.
std::map<std::string, long> TotalsByMapping(pid_t Pid, long TMapping::*Field)
{
    const std::vector<TMapping> mappings = ReadMappings(Pid);
    const std::vector<const char*> kinds = KindsOf(mappings);
    std::map<std::string, long> byName;
    for (size_t i = 0; i < mappings.size(); ++i) {
        // A library is usually mapped in several pieces, which add up under its path. Anything
        // whose path does not start with '/' is gathered under its kind.
        const bool file = !mappings[i].Path.empty() && mappings[i].Path[0] == '/';
        byName[file ? mappings[i].Path : std::string(kinds[i])] += mappings[i].*Field;
    }
    return byName;
}

}   // namespace

std::map<std::string, long> ResidentByMapping(pid_t Pid)
{
    return TotalsByMapping(Pid, &TMapping::Rss);
}

std::vector<std::pair<std::string, long>> LargestMappings(pid_t Pid, size_t Count)
{
    const std::map<std::string, long> byName = TotalsByMapping(Pid, &TMapping::Pss);
    std::vector<std::pair<std::string, long>> largest(byName.begin(), byName.end());
    std::sort(largest.begin(), largest.end(), [](const auto& A, const auto& B) { return A.second > B.second; });
    if (largest.size() > Count)
        largest.resize(Count);
    return largest;
}

// ---- child processes ----------------------------------------------------------

std::optional<std::string> Capture(const std::string& CommandLine)
{
    FILE* pipe = popen((CommandLine + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    // pclose has to run in either case, since it reaps the shell. A non-zero exit discards the
    // output, while a successful command that prints nothing gives an empty string and not
    // nullopt.
    return pclose(pipe) == 0 ? std::optional(output) : std::nullopt;
}

namespace {

// The pointers lead into Strings itself, which must stay alive and unchanged while they are in
// use. The closing null ends the list, as argv and envp require.
std::vector<char*> CStrings(std::vector<std::string>& Strings)
{
    std::vector<char*> pointers;
    for (auto& text : Strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}   // namespace

// Arguments needs at least the program, given as a path, because posix_spawn does not search PATH.
// Added holds "NAME=value" entries that override the inherited environment.
bool TChild::Start(const std::vector<std::string>& Arguments, const std::vector<std::string>& Added, int PassFd)
{
    // Stop comes before the clear because its last Drain still appends output of the previous
    // child, which would otherwise end up in the new child's text.
    Stop();
    FText.clear();
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    if (PassFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, PassFd, 3);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);

    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string text(*variable);
        // The '=' is kept in the name so that only whole names match: an added "LANG=C" replaces
        // an inherited "LANG=..." but leaves "LANGUAGE=..." in place.
        const std::string name = text.substr(0, text.find('=') + 1);
        const bool replaced = std::any_of(Added.begin(), Added.end(),
                                          [&](const std::string& added) { return added.rfind(name, 0) == 0; });
        if (!replaced)
            environment.push_back(text);
    }
    environment.insert(environment.end(), Added.begin(), Added.end());
    std::vector<std::string> arguments = Arguments;
    auto argv = CStrings(arguments);
    auto envp = CStrings(environment);

    // Taken after the environment is prepared and right before the spawn, so times counted from
    // here include creating the process and loading the program.
    FStarted = Clock::now();
    const int error = posix_spawn(&FPid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies of the write end. Kept open here, this one would stop the pipe
    // from ever reporting its end, and each Start would leak a descriptor.
    close(pipeFds[1]);
    if (error != 0) {
        // posix_spawn returns its error code, so the message uses that and not errno. FExited and
        // FOutput still hold what Stop left, so a later Stop or Drain finds nothing to do.
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(error));
        close(pipeFds[0]);
        FPid = -1;
        return false;
    }
    // Non-blocking, so that Drain returns once the pipe is empty instead of waiting for the child.
    // Close-on-exec keeps this end out of children started later.
    fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
    FOutput = pipeFds[0];
    FExited = false;
    return true;
}

// Returns the whole text since Start, not just the new part. Call it regularly while the child
// runs: a full pipe blocks the child's next write.
const std::string& TChild::Drain()
{
    if (FOutput < 0)
        return FText;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(FOutput, buffer, sizeof buffer)) > 0)
        FText.append(buffer, size_t(got));
    return FText;
}

// A child can be reaped only once, so the result is remembered; afterwards its pid may belong to
// another process. The exit status is not kept.
bool TChild::Exited()
{
    if (FExited)
        return true;
    int status = 0;
    if (waitpid(FPid, &status, WNOHANG) == FPid)
        FExited = true;
    return FExited;
}

// Sends Signal, polls for up to 10 seconds, then uses SIGKILL and waits for the end. A second call
// does nothing, and the gathered text stays readable until the next Start.
void TChild::Stop(int Signal)
{
    if (!FExited && FPid > 0) {
        kill(FPid, Signal);
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!Exited()) {
            if (Clock::now() > deadline) {
                kill(FPid, SIGKILL);
                waitpid(FPid, nullptr, 0);
                FExited = true;
                break;
            }
            // A child that writes while shutting down could block on a full pipe and never exit,
            // so the pipe is emptied between polls.
            Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // Fetches what the child wrote between the last poll and its exit; it has to come before the
    // close, which discards unread output.
    Drain();
    if (FOutput >= 0)
        close(FOutput);
    FOutput = -1;
    FPid = -1;
    FExited = true;
}

}   // namespace Bench
