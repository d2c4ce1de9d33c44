// The player as a listener runs it, its window on a real display, beside mpv
// and Goodvibes on the same stream in the same run. bench/display.sh builds
// and runs it.
//
//   bench_display [SECONDS] [ROUNDS] [--heap] [--compare PATH]
//
// It starts, each on its own and stopped by itself at the end: the demo
// station on a free port, a private session bus, an X server (Xvfb, with
// -displayfd: never a fixed display number) under a window manager (openbox),
// a PulseAudio daemon with a null sink when the pulseaudio command is there,
// and a headless Wayland compositor (weston) when weston and Qt's Wayland
// platform are there. Then, per round and audio output, one process at a
// time, alternating which goes first:
//
//   - the player (the real program, whole start-up with its one-second
//     start-up timer): launch to the window mapped (the X server's MapNotify
//     of its frame), launch to the configuration request minus that second,
//     the request to audio (its own debug log), CPU while playing, peak RSS,
//     PSS while playing (median of samples once a second) and PSS split by
//     kind of mapping at the end of the play; its malloc heap (malloc_info,
//     asked of the running process through gdb) in the last round;
//   - mpv --no-config --no-video on the stream: launch to audio, the same
//     memory and CPU figures;
//   - the least Qt player (bench/least_qt_player.cpp): a Qt Widgets window
//     and libmpv set up as the player sets it up, nothing else; the same
//     figures, to tell what the player's own features cost from what any
//     Qt program playing through libmpv costs;
//   - Goodvibes (a GTK radio player), when installed: launch to its window
//     mapped, for the start-up comparison only.
//
// After the rounds of the first setting (X, null output) it stops the player
// and the least Qt player once each under gdb as their peak begins, where
// libmpv has just zeroed libavformat's probe buffer, and prints what the
// player holds there above the least Qt player, mapping by mapping.
//
// With --heap it first runs the player once under heaptrack and prints its
// largest allocation sites at the peak of the heap.
#include "bench/support/child_process.h"
#include "tests/support/demo_station_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

using namespace Bench;
namespace fs = std::filesystem;

namespace {

const char* const MpvPath = "/usr/bin/mpv";
const char* const GoodvibesPath = "/usr/bin/goodvibes";

bool Executable(const std::string& Path)
{
    return access(Path.c_str(), X_OK) == 0;
}

std::string FindCommand(const char* Name)
{
    for (const char* folder : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
        if (Executable(std::string(folder) + Name))
            return std::string(folder) + Name;
    return {};
}

// ---- the X display: map notifications and the window manager ---------------

// Sees windows mapped on the root of an X display: a window manager maps the
// frame it made for a new top-level window, so the first such map after a
// launch is that program's window on screen.
class TMapWatch {
public:
    ~TMapWatch() { Close(); }
    void Close()
    {
        if (FConnection)
            xcb_disconnect(FConnection);
        FConnection = nullptr;
    }
    bool Open(const std::string& Display)
    {
        int screenNumber = 0;
        FConnection = xcb_connect(Display.c_str(), &screenNumber);
        if (!FConnection || xcb_connection_has_error(FConnection))
            return false;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(FConnection));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        FRoot = screens.data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(FConnection, FRoot, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(FConnection);
        return true;
    }
    int Fd() const { return FConnection ? xcb_get_file_descriptor(FConnection) : -1; }
    // Forgets every map seen so far.
    void Reset()
    {
        Poll();
        FMappedAt.reset();
    }
    // Reads the events that have arrived; the time of the first map of a
    // managed (not override-redirect) window since the last Reset.
    std::optional<Clock::time_point> Poll()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(FConnection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (!map->override_redirect && !FMappedAt)
                    FMappedAt = Clock::now();
            }
            free(event);
        }
        return FMappedAt;
    }
    // True once a window manager has announced itself on the root window.
    bool WindowManagerRunning()
    {
        const char name[] = "_NET_SUPPORTING_WM_CHECK";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(FConnection, xcb_intern_atom(FConnection, 1, sizeof name - 1, name), nullptr);
        if (!atom)
            return false;
        const xcb_atom_t check = atom->atom;
        free(atom);
        if (check == XCB_ATOM_NONE)
            return false;
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            FConnection, xcb_get_property(FConnection, 0, FRoot, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
        const bool running = property && xcb_get_property_value_length(property) > 0;
        free(property);
        return running;
    }

private:
    xcb_connection_t* FConnection = nullptr;
    xcb_window_t FRoot = 0;
    std::optional<Clock::time_point> FMappedAt;
};

// ---- the session: display server, window manager, bus, sound server -------

struct TSession {
    std::string Folder;       // private runtime and configuration folder
    std::vector<std::string> Environment;
    TChild Bus, XServer, WindowManager, Pulse, Compositor;
    std::string Display, WaylandDisplay;
    TMapWatch Maps;
    bool PulseRunning = false;
    std::string FText;   // the output a pattern was last matched in

    ~TSession()
    {
        Compositor.Stop();
        Pulse.Stop();
        WindowManager.Stop();
        Maps.Close();
        XServer.Stop();
        Bus.Stop();
        if (!Folder.empty()) {
            std::error_code ignored;
            fs::remove_all(Folder, ignored);
        }
    }

    bool WaitForOutput(TChild& Child, const std::regex& Pattern, std::smatch& Match, int Seconds)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(Seconds);
        while (Clock::now() < deadline && !Child.Exited()) {
            FText = Child.Drain();
            if (std::regex_search(FText, Match, Pattern))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    bool Start()
    {
        char folder[] = "/tmp/tolvane-display-bench-XXXXXX";
        if (!mkdtemp(folder))
            return false;
        Folder = folder;
        chmod(folder, 0700);
        for (const char* sub : {"config", "data", "cache", "runtime"})
            fs::create_directories(Folder + "/" + sub);
        chmod((Folder + "/runtime").c_str(), 0700);
        Environment = {"HOME=" + Folder, "XDG_CONFIG_HOME=" + Folder + "/config",
                       "XDG_DATA_HOME=" + Folder + "/data", "XDG_CACHE_HOME=" + Folder + "/cache",
                       "XDG_RUNTIME_DIR=" + Folder + "/runtime", "NO_AT_BRIDGE=1"};

        // A session bus of its own, for the player's media controls and for Goodvibes.
        if (Bus.Start({FindCommand("dbus-daemon"), "--session", "--nofork", "--print-address=1", "--nosyslog"},
                      Environment)) {
            std::smatch match;
            if (WaitForOutput(Bus, std::regex("(unix:[^\\n]+)\\n"), match, 10))
                Environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + match[1].str());
        }

        // The X server writes its display number to the descriptor it is given.
        int numberPipe[2];
        if (pipe(numberPipe) != 0)
            return false;
        const bool started = XServer.Start({FindCommand("Xvfb"), "-displayfd", "3", "-screen", "0", "1280x1024x24",
                                            "-nolisten", "tcp", "-noreset"},
                                           Environment, numberPipe[1]);
        close(numberPipe[1]);
        if (!started) {
            close(numberPipe[0]);
            return false;
        }
        std::string number;
        char c = 0;
        pollfd waitFd{numberPipe[0], POLLIN, 0};
        while (poll(&waitFd, 1, 10000) > 0 && read(numberPipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(numberPipe[0]);
        if (number.empty()) {
            std::fprintf(stderr, "Xvfb gave no display number:\n%s\n", XServer.Drain().c_str());
            return false;
        }
        Display = ":" + number;
        Environment.push_back("DISPLAY=" + Display);
        if (!Maps.Open(Display))
            return false;

        if (!WindowManager.Start({FindCommand("openbox"), "--sm-disable"}, Environment))
            return false;
        const auto deadline = Clock::now() + std::chrono::seconds(15);
        while (!Maps.WindowManagerRunning()) {
            if (Clock::now() > deadline || WindowManager.Exited()) {
                std::fprintf(stderr, "openbox did not start:\n%s\n", WindowManager.Drain().c_str());
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Maps.Reset();
        StartPulse();
        StartCompositor();
        return true;
    }

    // A PulseAudio daemon of the session's own with a null sink as its default.
    void StartPulse()
    {
        const std::string pulse = FindCommand("pulseaudio");
        if (pulse.empty())
            return;
        const std::string socket = Folder + "/runtime/pulse-native";
        if (!Pulse.Start({pulse, "--daemonize=no", "-n", "--exit-idle-time=-1", "--disallow-exit",
                          "--use-pid-file=no", "--log-target=stderr",
                          "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket,
                          "--load=module-null-sink sink_name=bench_null", "--load=module-always-sink"},
                         Environment))
            return;
        const auto deadline = Clock::now() + std::chrono::seconds(15);
        while (Clock::now() < deadline && !Pulse.Exited()) {
            if (fs::exists(socket)) {
                Environment.push_back("PULSE_SERVER=unix:" + socket);
                Environment.push_back("PULSE_SINK=bench_null");
                PulseRunning = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::fprintf(stderr, "PulseAudio did not start (left out):\n%s\n", Pulse.Drain().substr(0, 2000).c_str());
        Pulse.Stop();
    }

    // A headless Wayland compositor, when weston and Qt's Wayland platform are both there.
    void StartCompositor()
    {
        const std::string weston = FindCommand("weston");
        if (weston.empty() || !fs::exists("/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so"))
            return;
        const std::string name = "wayland-bench";
        std::vector<std::string> environment = Environment;
        if (!Compositor.Start({weston, "--backend=headless-backend.so", "--socket=" + name, "--idle-time=0",
                               "--no-config"},
                              environment))
            return;
        const auto deadline = Clock::now() + std::chrono::seconds(15);
        while (Clock::now() < deadline && !Compositor.Exited()) {
            if (fs::exists(Folder + "/runtime/" + name)) {
                WaylandDisplay = name;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::fprintf(stderr, "weston did not start (left out):\n%s\n", Compositor.Drain().substr(0, 2000).c_str());
        Compositor.Stop();
    }
};

// ---- one run of a player ----------------------------------------------------------

struct TRunPlan {
    std::string Name;
    std::vector<std::string> Arguments;
    std::vector<std::string> Environment;
    std::string AudioMarker;     // empty: a window-only run (ends once mapped)
    std::string RequestMarker;   // empty: not measured
    bool WatchMap = false;
    bool HeapInfo = false;       // malloc_info through gdb at the end of the play
};

struct TRunResult {
    bool Ok = false;
    double Mapped = -1, Request = -1, Audio = -1;   // seconds from the launch
    double CpuPercent = -1;                         // of one core while playing
    long PeakKb = -1, PssKb = -1, RssKb = -1;   // RSS at the end of the play
    long PrivateKb = -1;                        // median while playing, like PSS
    TPssSplit Split;
    std::vector<std::pair<std::string, long>> Largest;
    std::string Heap;   // malloc_info summary
    std::string Output;
};

// The totals malloc_info prints after its last arena.
std::string SummariseMallocInfo(const std::string& Xml)
{
    const size_t start = Xml.find("<malloc version=");
    const size_t end = Xml.find("</malloc>", start);
    if (start == std::string::npos || end == std::string::npos)
        return "malloc_info: no answer";
    const std::string block = Xml.substr(start, end - start);
    int arenas = 0;
    for (size_t at = block.find("<heap nr="); at != std::string::npos; at = block.find("<heap nr=", at + 1))
        ++arenas;
    const size_t lastHeap = block.rfind("</heap>");
    const std::string totals = block.substr(lastHeap == std::string::npos ? 0 : lastHeap);
    auto field = [&](const char* Pattern) -> double {
        std::smatch match;
        if (std::regex_search(totals, match, std::regex(Pattern)))
            return std::stod(match[1].str()) / (1024.0 * 1024.0);
        return -1;
    };
    const double fast = field("<total type=\"fast\" count=\"\\d+\" size=\"(\\d+)\"");
    const double rest = field("<total type=\"rest\" count=\"\\d+\" size=\"(\\d+)\"");
    const double mmapped = field("<total type=\"mmap\" count=\"\\d+\" size=\"(\\d+)\"");
    const double system = field("<system type=\"current\" size=\"(\\d+)\"");
    char text[320];
    std::snprintf(text, sizeof text,
                  "malloc_info: %d arenas, %.1f MiB from the system, %.1f MiB of it free in the arenas, "
                  "%.1f MiB in mmapped blocks; in use %.1f MiB",
                  arenas, system, fast + rest, mmapped, system - fast - rest + mmapped);
    return text;
}

TRunResult Run(TSession& Session, const TRunPlan& Plan, int PlaySeconds)
{
    TRunResult result;
    TChild child;
    std::vector<std::string> environment = Session.Environment;
    environment.insert(environment.end(), Plan.Environment.begin(), Plan.Environment.end());
    if (Plan.WatchMap)
        Session.Maps.Reset();
    if (!child.Start(Plan.Arguments, environment))
        return result;
    const auto launched = child.Started();
    std::optional<Clock::time_point> mappedAt, requestAt, audioAt, lastSample;
    double cpuAtAudio = 0;
    std::vector<double> pss, privateKb;
    const auto giveUp = launched + std::chrono::seconds(PlaySeconds + 60);
    bool done = false;
    while (!done && Clock::now() < giveUp) {
        pollfd fds[2] = {{child.OutputFd(), POLLIN, 0}, {Session.Maps.Fd(), POLLIN, 0}};
        poll(fds, Plan.WatchMap ? 2 : 1, 10);
        const auto now = Clock::now();
        const std::string& output = child.Drain();
        if (Plan.WatchMap && !mappedAt)
            mappedAt = Session.Maps.Poll();
        if (!Plan.RequestMarker.empty() && !requestAt && output.find(Plan.RequestMarker) != std::string::npos)
            requestAt = now;
        if (!Plan.AudioMarker.empty() && !audioAt && output.find(Plan.AudioMarker) != std::string::npos) {
            audioAt = now;
            cpuAtAudio = CpuSeconds(child.Pid());
        }
        if (child.Exited())
            break;
        if (Plan.AudioMarker.empty()) {
            // A window-only run: a moment after its window is up, it has shown what it starts with.
            done = mappedAt && now - *mappedAt > std::chrono::seconds(1);
            continue;
        }
        if (!audioAt)
            continue;
        if (now - *audioAt >= std::chrono::seconds(std::min(5, PlaySeconds / 2)) &&
            (!lastSample || now - *lastSample >= std::chrono::seconds(1))) {
            pss.push_back(double(PssKilobytes(child.Pid())));
            privateKb.push_back(double(PrivateKilobytes(child.Pid())));
            lastSample = now;
        }
        if (now - *audioAt >= std::chrono::seconds(PlaySeconds)) {
            result.CpuPercent = 100.0 * (CpuSeconds(child.Pid()) - cpuAtAudio) / SecondsBetween(*audioAt, now);
            result.PeakKb = StatusKilobytes(child.Pid(), "VmHWM:");
            result.RssKb = StatusKilobytes(child.Pid(), "VmRSS:");
            result.Split = SplitPss(child.Pid());
            result.Largest = LargestMappings(child.Pid(), 25);
            if (Plan.HeapInfo) {
                // glibc writes its report to the process's own standard error, which is read here.
                Capture("gdb -p " + std::to_string(child.Pid()) +
                        " -batch -nx -ex 'call (int)malloc_info(0, *(void**)&stderr)'");
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                result.Heap = SummariseMallocInfo(child.Drain());
            }
            done = true;
        }
    }
    child.Stop();
    result.Output = child.Drain();
    if (mappedAt)
        result.Mapped = SecondsBetween(launched, *mappedAt);
    if (requestAt)
        result.Request = SecondsBetween(launched, *requestAt);
    if (audioAt)
        result.Audio = SecondsBetween(launched, *audioAt);
    if (!pss.empty()) {
        result.PssKb = long(Median(pss));
        result.PrivateKb = long(Median(privateKb));
    }
    result.Ok = done && (!Plan.WatchMap || mappedAt) && (Plan.RequestMarker.empty() || requestAt) &&
                (Plan.AudioMarker.empty() || result.PssKb > 0);
    return result;
}

// ---- heaptrack --------------------------------------------------------------------

// The processes named Name (their comm) among the descendants of Ancestor.
std::vector<pid_t> DescendantsNamed(pid_t Ancestor, const std::string& Name)
{
    std::map<pid_t, pid_t> parents;
    std::map<pid_t, std::string> names;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        const size_t open = text.find('(');
        if (open == std::string::npos || std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) != 2)
            continue;
        parents[std::stoi(name)] = parent;
        names[std::stoi(name)] = text.substr(open + 1, close - open - 1);
    }
    std::vector<pid_t> found;
    for (const auto& [pid, comm] : names) {
        if (comm != Name)
            continue;
        for (pid_t up = parents[pid]; up > 1; up = parents.count(up) ? parents[up] : 0)
            if (up == Ancestor) {
                found.push_back(pid);
                break;
            }
    }
    return found;
}

void RunUnderHeaptrack(TSession& Session, const std::vector<std::string>& PlayerEnvironment, int PlaySeconds)
{
    const std::string heaptrack = FindCommand("heaptrack");
    if (heaptrack.empty()) {
        std::printf("heaptrack is missing: apt-get install -y heaptrack\n\n");
        return;
    }
    const std::string output = Session.Folder + "/heaptrack.player";
    TChild tracer;
    std::vector<std::string> environment = Session.Environment;
    environment.insert(environment.end(), PlayerEnvironment.begin(), PlayerEnvironment.end());
    if (!tracer.Start({heaptrack, "-o", output, TOLVANE_PLAYER}, environment))
        return;
    const auto deadline = Clock::now() + std::chrono::seconds(PlaySeconds + 90);
    std::optional<Clock::time_point> audioAt;
    while (Clock::now() < deadline && !tracer.Exited()) {
        if (!audioAt && tracer.Drain().find("tolvane.media: Playing ") != std::string::npos)
            audioAt = Clock::now();
        if (audioAt && Clock::now() - *audioAt > std::chrono::seconds(PlaySeconds))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The script waits for the player; ending the player lets heaptrack write its file.
    for (pid_t player : DescendantsNamed(tracer.Pid(), fs::path(TOLVANE_PLAYER).filename().string().substr(0, 15)))
        kill(player, SIGTERM);
    const auto finish = Clock::now() + std::chrono::seconds(60);
    while (!tracer.Exited() && Clock::now() < finish) {
        tracer.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::string file;
    for (const auto& entry : fs::directory_iterator(Session.Folder))
        if (entry.path().filename().string().rfind("heaptrack.player", 0) == 0)
            file = entry.path();
    if (file.empty()) {
        std::printf("heaptrack wrote no file:\n%s\n", tracer.Drain().substr(0, 3000).c_str());
        return;
    }
    const auto report = Capture("heaptrack_print -f '" + file + "' -p 1 -a 0 -T 0 -l 0 -n 15 -s 1 -m 1");
    if (!report) {
        std::printf("heaptrack_print failed on %s\n", file.c_str());
        return;
    }
    std::printf("Largest allocation sites at the heap's peak (heaptrack, %s of play, window on X;\n"
                "each with the first named frames of its largest backtrace):\n\n",
                audioAt ? std::to_string(PlaySeconds).append(" s").c_str() : "no audio");
    std::printf("| at the peak | calls | allocated by | called from |\n|---|---|---|---|\n");
    // heaptrack_print's peak section: a site's line, its function and library,
    // then its backtraces, each a "consumed over" line and indented frames.
    std::istringstream lines(report->substr(std::min(report->size(), report->find("PEAK MEMORY CONSUMERS"))));
    std::string line, site, size, calls, via;
    int frames = 0;
    bool inBacktrace = false;
    auto flush = [&] {
        if (!site.empty())
            std::printf("| %s | %s | %s | %s |\n", size.c_str(), calls.c_str(), site.c_str(), via.c_str());
        site.clear();
        via.clear();
        frames = 0;
        inBacktrace = false;
    };
    const std::regex siteLine("^(\\S+) peak memory consumed over (\\d+) calls from$");
    std::smatch match;
    while (std::getline(lines, line)) {
        if (line.rfind("total runtime", 0) == 0 || line.rfind("MOST CALLS", 0) == 0)
            break;
        if (std::regex_match(line, match, siteLine)) {
            flush();
            size = match[1];
            calls = match[2];
            if (std::getline(lines, line))
                site = line;
            if (std::getline(lines, line) && line.find(" in ") != std::string::npos)
                site += " (" + fs::path(line.substr(line.find(" in ") + 4)).filename().string() + ")";
            continue;
        }
        if (line.find("consumed over") != std::string::npos) {
            inBacktrace = !via.empty() ? false : true;
            continue;
        }
        // Frames are indented by four; "at" and "in" lines by six.
        if (!inBacktrace || line.rfind("    ", 0) != 0 || line.rfind("      ", 0) == 0 || frames >= 4)
            continue;
        const std::string frame = line.substr(4);
        if (frame.rfind("0x", 0) == 0 || frame.rfind("start_thread", 0) == 0 || frame.rfind("clone", 0) == 0)
            continue;
        via += (via.empty() ? "" : " < ") + frame.substr(0, 70);
        ++frames;
    }
    flush();
    const size_t totals = report->find("total runtime");
    if (totals != std::string::npos)
        std::printf("\n%s\n", report->substr(totals).c_str());
    std::fflush(stdout);
}

// ---- the resident set at the peak ------------------------------------------------

// The peak resident size of every program that plays through libmpv comes
// when libavformat probes the stream's format: libmpv allocates a 10 MiB
// probe buffer, zeroes it whole and frees it once the format is known. Stopped
// under gdb right as that allocation returns, the resident set is the peak
// but for the libavformat pages the probe itself then reads (the same in any
// such program), and comparing it mapping by mapping with the least Qt
// player's at the same moment shows what the player's own features hold at
// its peak.
struct TAtTheProbe {
    bool Ok = false;
    long RssKb = -1, AnonymousKb = -1, FilesKb = -1;
    std::map<std::string, long> ByMapping;   // resident kB per file and kind of anonymous memory
};

TAtTheProbe ResidentAtTheProbe(TSession& Session, const TRunPlan& Plan)
{
    TAtTheProbe result;
#if defined(__x86_64__)
    // The allocation's size is av_mallocz's first argument: rdi on x86-64.
    std::vector<std::string> arguments{FindCommand("gdb"), "-batch", "-nx",
                                       "-ex", "set breakpoint pending on",
                                       "-ex", "set pagination off",
                                       "-ex", "handle SIGPIPE nostop noprint pass",
                                       "-ex", "break av_mallocz if $rdi > 5000000",
                                       "-ex", "run",
                                       "-ex", "finish",
                                       "-ex", "echo \\nstopped at the probe\\n",
                                       "-ex", "shell sleep 20",
                                       "-ex", "kill",
                                       "--args"};
    arguments.insert(arguments.end(), Plan.Arguments.begin(), Plan.Arguments.end());
    std::vector<std::string> environment = Session.Environment;
    environment.insert(environment.end(), Plan.Environment.begin(), Plan.Environment.end());
    TChild debugger;
    if (!debugger.Start(arguments, environment))
        return result;
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    bool stopped = false;
    while (!stopped && Clock::now() < deadline && !debugger.Exited()) {
        stopped = debugger.Drain().find("stopped at the probe") != std::string::npos;
        if (!stopped)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string name = fs::path(Plan.Arguments.front()).filename().string().substr(0, 15);
    const std::vector<pid_t> inferior = DescendantsNamed(debugger.Pid(), name);
    if (stopped && inferior.size() == 1) {
        result.RssKb = StatusKilobytes(inferior[0], "VmRSS:");
        result.AnonymousKb = StatusKilobytes(inferior[0], "RssAnon:");
        result.FilesKb = StatusKilobytes(inferior[0], "RssFile:");
        result.ByMapping = ResidentByMapping(inferior[0]);
        result.Ok = result.RssKb > 0;
    } else {
        std::printf("%s was not stopped at the probe:\n%s\n", Plan.Name.c_str(),
                    debugger.Drain().substr(0, 3000).c_str());
    }
#else
    (void)Session;
    std::printf("%s: the stop at the probe reads x86-64's registers; left out\n", Plan.Name.c_str());
#endif
    return result;
}

void PrintResidentAtTheProbe(const std::string& Setting, const TAtTheProbe& Ours, const TAtTheProbe& Least)
{
    if (!Ours.Ok || !Least.Ok)
        return;
    std::printf("\nResident as the peak begins, stopped where libavformat's probe buffer has just been zeroed\n"
                "(%s, one run each; the probe then reads the same library pages in both): this player %.1f MiB\n"
                "(anonymous %.1f, files %.1f), least Qt player %.1f MiB (%.1f, %.1f). What this player holds there\n"
                "above the least Qt player, by mapping (kB, differences of 40 kB or more, largest first):\n\n",
                Setting.c_str(), Ours.RssKb / 1024.0, Ours.AnonymousKb / 1024.0, Ours.FilesKb / 1024.0,
                Least.RssKb / 1024.0, Least.AnonymousKb / 1024.0, Least.FilesKb / 1024.0);
    auto residentIn = [](const TAtTheProbe& Probe, const std::string& Name) {
        const auto found = Probe.ByMapping.find(Name);
        return found == Probe.ByMapping.end() ? 0L : found->second;
    };
    std::set<std::string> names;
    for (const TAtTheProbe* probe : {&Ours, &Least})
        for (const auto& entry : probe->ByMapping)
            names.insert(entry.first);
    std::vector<std::pair<std::string, long>> differences;
    for (const std::string& name : names)
        differences.emplace_back(name, residentIn(Ours, name) - residentIn(Least, name));
    std::sort(differences.begin(), differences.end(), [](const auto& A, const auto& B) { return A.second > B.second; });
    std::printf("| mapping | this player | least Qt player | difference |\n|---|---|---|---|\n");
    for (const auto& [mapping, difference] : differences)
        if (std::labs(difference) >= 40)
            std::printf("| %s | %ld | %ld | %+ld |\n", fs::path(mapping).filename().c_str(), residentIn(Ours, mapping),
                        residentIn(Least, mapping), difference);
    std::printf("| all | %ld | %ld | %+ld |\n", Ours.RssKb, Least.RssKb, Ours.RssKb - Least.RssKb);
    std::fflush(stdout);
}

// ---- the summary --------------------------------------------------------------------

struct TSummary {
    std::vector<double> Mapped, Request, RequestToAudio, Audio, Cpu, PeakMB, PssMiB, PrivateMiB;
    std::map<std::string, std::vector<double>> Split;
    int Runs = 0, Ok = 0;
    std::string Heap;
    std::vector<std::pair<std::string, long>> Largest;   // of the last run
    void Add(const TRunResult& Run)
    {
        ++Runs;
        if (!Run.Ok)
            return;
        ++Ok;
        auto put = [](std::vector<double>& Values, double Value) {
            if (Value >= 0)
                Values.push_back(Value);
        };
        put(Mapped, Run.Mapped);
        put(Request, Run.Request >= 0 ? Run.Request - 1.0 : -1);
        put(RequestToAudio, Run.Request >= 0 && Run.Audio >= 0 ? Run.Audio - Run.Request : -1);
        put(Audio, Run.Audio);
        put(Cpu, Run.CpuPercent);
        put(PeakMB, Run.PeakKb > 0 ? Run.PeakKb / 1024.0 : -1);
        put(PssMiB, Run.PssKb > 0 ? Run.PssKb / 1024.0 : -1);
        put(PrivateMiB, Run.PrivateKb > 0 ? Run.PrivateKb / 1024.0 : -1);
        for (const auto& [kind, kb] : Run.Split)
            Split[kind].push_back(kb / 1024.0);
        if (!Run.Heap.empty())
            Heap = Run.Heap;
        if (!Run.Largest.empty())
            Largest = Run.Largest;
    }
};

std::string Figure(const std::vector<double>& Values, const char* Format)
{
    if (Values.empty())
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, Format, Median(Values));
    return text;
}

std::string Ratio(const std::vector<double>& Ours, const std::vector<double>& Theirs)
{
    if (Ours.empty() || Theirs.empty() || Median(Theirs) <= 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", Median(Ours) / Median(Theirs));
    return text;
}

std::string LoadAverage()
{
    std::ifstream load("/proc/loadavg");
    std::string one, five;
    load >> one >> five;
    return one + " / " + five;
}

}   // namespace

int main(int argc, char** argv)
{
    int seconds = 20, rounds = 3;
    bool heap = false;
    std::string otherBuild;   // --compare PATH: another build of the player, run beside this one
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--heap") == 0)
            heap = true;
        else if (std::strcmp(argv[i], "--compare") == 0 && i + 1 < argc)
            otherBuild = argv[++i];
        else
            numbers.push_back(std::atoi(argv[i]));
    }
    if (!numbers.empty())
        seconds = std::max(8, numbers[0]);
    if (numbers.size() > 1)
        rounds = std::max(1, numbers[1]);
    for (const char* needed : {"Xvfb", "openbox", "mpv", "dbus-daemon", "gdb"})
        if (FindCommand(needed).empty()) {
            std::fprintf(stderr, "%s is missing; see bench/README.md (bench_display) for the packages\n", needed);
            return 1;
        }

    DemoStationProcess station;
    if (!station.Listening()) {
        std::fprintf(stderr, "the demo station did not start\n");
        return 1;
    }
    const std::string stream = station.StationURL() + "stream/tolvane.mp3";
    TSession session;
    if (!session.Start()) {
        std::fprintf(stderr, "the display session did not start\n");
        return 1;
    }
    const bool goodvibes = Executable(GoodvibesPath);
    std::printf("Demo station %s; X display %s (Xvfb + openbox)%s%s; %d rounds of %d s of play; load %s\n\n",
                station.StationURL().c_str(), session.Display.c_str(),
                session.PulseRunning ? ", PulseAudio null sink" : ", no PulseAudio",
                session.WaylandDisplay.empty() ? ", no Wayland" : ", Wayland (weston headless)", rounds, seconds,
                LoadAverage().c_str());
    std::fflush(stdout);

    const std::vector<std::string> playerLog{
        "TOLVANE_STATION_URL=" + station.StationURL(),
        "QT_LOGGING_RULES=tolvane.config.debug=true;tolvane.media.debug=true"};
    if (heap) {
        std::vector<std::string> environment = playerLog;
        environment.insert(environment.end(), {"QT_QPA_PLATFORM=xcb", "TOLVANE_AUDIO_OUTPUT=null"});
        RunUnderHeaptrack(session, environment, seconds);
    }

    struct TSetting {
        std::string Name, Platform, Output;
    };
    std::vector<TSetting> settings{{"X, null", "xcb", "null"}};
    if (session.PulseRunning)
        settings.push_back({"X, pulse", "xcb", "pulse"});
    if (!session.WaylandDisplay.empty())
        settings.push_back({"Wayland, null", "wayland", "null"});

    std::map<std::string, std::map<std::string, TSummary>> results;   // setting -> player -> summary
    TAtTheProbe oursAtTheProbe, leastAtTheProbe;
    for (const auto& setting : settings) {
        const bool x = setting.Platform == "xcb";
        TRunPlan ours{"this player", {TOLVANE_PLAYER}, playerLog, "tolvane.media: Playing ",
                      "requesting station configuration", x, false};
        ours.Environment.push_back("QT_QPA_PLATFORM=" + setting.Platform);
        ours.Environment.push_back("TOLVANE_AUDIO_OUTPUT=" + setting.Output);
        if (!x)
            ours.Environment.push_back("WAYLAND_DISPLAY=" + session.WaylandDisplay);
        TRunPlan mpv{"mpv", {MpvPath, "--no-config", "--no-video", "--ao=" + setting.Output,
                             "--msg-level=all=no,cplayer=info", stream},
                     {}, "AO: ", {}, false, false};
        TRunPlan least{"least Qt player", {TOLVANE_LEAST_QT_PLAYER, stream},
                       {"QT_QPA_PLATFORM=" + setting.Platform, "TOLVANE_AUDIO_OUTPUT=" + setting.Output}, "AO: ", {},
                       x, false};
        if (!x)
            least.Environment.push_back("WAYLAND_DISPLAY=" + session.WaylandDisplay);
        TRunPlan gv{"Goodvibes", {GoodvibesPath}, {"GDK_BACKEND=x11"}, {}, {}, true, false};
        TRunPlan other = ours;
        other.Name = "other build";
        other.Arguments = {otherBuild};
        for (int round = 0; round < rounds; ++round) {
            ours.HeapInfo = round == rounds - 1 && setting.Output == "null";
            std::vector<TRunPlan*> order{&ours, &least, &mpv};
            if (!otherBuild.empty())
                order.insert(order.begin() + 1, &other);
            if (round % 2)
                std::reverse(order.begin(), order.end());
            if (goodvibes && x && setting.Output == "null")
                order.push_back(&gv);
            for (TRunPlan* plan : order) {
                const TRunResult run = Run(session, *plan, seconds);
                std::printf("%-13s %-10s round %d: %s mapped %.3f s  request-1s %.2f s  audio %.2f s  CPU %.1f %%  "
                            "peak %.1f MiB  RSS at the end %.1f MiB  PSS %.1f MiB  private %.1f MiB\n",
                            setting.Name.c_str(), plan->Name.c_str(), round + 1, run.Ok ? "ok    " : "FAILED",
                            run.Mapped, run.Request - 1.0, run.Audio, run.CpuPercent, run.PeakKb / 1024.0,
                            run.RssKb / 1024.0, run.PssKb / 1024.0, run.PrivateKb / 1024.0);
                if (!run.Ok)
                    std::printf("%s\n", run.Output.substr(0, 3000).c_str());
                if (!run.Heap.empty())
                    std::printf("  %s\n", run.Heap.c_str());
                std::fflush(stdout);
                results[setting.Name][plan->Name].Add(run);
            }
        }
        if (setting.Name == settings.front().Name) {
            oursAtTheProbe = ResidentAtTheProbe(session, ours);
            leastAtTheProbe = ResidentAtTheProbe(session, least);
        }
    }

    std::printf("\nMedians (load %s at the end). Times from the launch; \"request\" is the configuration request\n"
                "minus the one-second start-up timer; CPU while playing in %% of one core; peak RSS = VmHWM;\n"
                "PSS and private memory (pages no other process maps) while playing (smaps_rollup, once a\n"
                "second from the fifth second; PSS moves with what else maps the same libraries, private does not):\n\n",
                LoadAverage().c_str());
    std::printf("| setting | player | ok | window mapped | request - 1 s | request -> audio | audio | CPU | peak RSS "
                "| PSS | private |\n|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& setting : settings) {
        for (const char* player : {"this player", "other build", "least Qt player", "mpv", "Goodvibes"}) {
            auto found = results[setting.Name].find(player);
            if (found == results[setting.Name].end())
                continue;
            const TSummary& s = found->second;
            std::printf("| %s | %s | %d/%d | %s | %s | %s | %s | %s | %s | %s | %s |\n", setting.Name.c_str(), player, s.Ok,
                        s.Runs, Figure(s.Mapped, "%.3f s").c_str(), Figure(s.Request, "%.2f s").c_str(),
                        Figure(s.RequestToAudio, "%.2f s").c_str(), Figure(s.Audio, "%.2f s").c_str(),
                        Figure(s.Cpu, "%.2f %%").c_str(), Figure(s.PeakMB, "%.1f MiB").c_str(),
                        Figure(s.PssMiB, "%.1f MiB").c_str(), Figure(s.PrivateMiB, "%.1f MiB").c_str());
        }
        TSummary& ours = results[setting.Name]["this player"];
        TSummary& mpv = results[setting.Name]["mpv"];
        auto gvFound = results[setting.Name].find("Goodvibes");
        const std::string mappedRatio =
            gvFound == results[setting.Name].end() ? "-" : Ratio(ours.Mapped, gvFound->second.Mapped) + " of Goodvibes";
        std::printf("| %s | ratio | | %s | %s of mpv's audio | %s of mpv's audio | %s | %s | %s | %s | %s |\n",
                    setting.Name.c_str(), mappedRatio.c_str(), Ratio(ours.Request, mpv.Audio).c_str(),
                    Ratio(ours.RequestToAudio, mpv.Audio).c_str(), Ratio(ours.Audio, mpv.Audio).c_str(),
                    Ratio(ours.Cpu, mpv.Cpu).c_str(), Ratio(ours.PeakMB, mpv.PeakMB).c_str(),
                    Ratio(ours.PssMiB, mpv.PssMiB).c_str(), Ratio(ours.PrivateMiB, mpv.PrivateMiB).c_str());
        const TSummary& least = results[setting.Name]["least Qt player"];
        std::printf("| %s | least Qt player's ratio | | | | | %s of mpv's audio | %s | %s | %s | %s |\n",
                    setting.Name.c_str(), Ratio(least.Audio, mpv.Audio).c_str(), Ratio(least.Cpu, mpv.Cpu).c_str(),
                    Ratio(least.PeakMB, mpv.PeakMB).c_str(), Ratio(least.PssMiB, mpv.PssMiB).c_str(),
                    Ratio(least.PrivateMiB, mpv.PrivateMiB).c_str());
    }

    std::printf("\nPSS by kind of mapping at the end of the play (MiB, medians):\n\n| kind |");
    for (const auto& setting : settings)
        for (const char* player : {"this player", "least Qt player", "mpv"})
            std::printf(" %s: %s |", setting.Name.c_str(), player);
    std::printf("\n|---|");
    for (size_t i = 0; i < settings.size(); ++i)
        std::printf("---|---|---|");
    std::printf("\n");
    for (const auto& kind : KindNames()) {
        std::printf("| %s |", kind.c_str());
        for (const auto& setting : settings)
            for (const char* player : {"this player", "least Qt player", "mpv"})
                std::printf(" %s |", Figure(results[setting.Name][player].Split[kind], "%.1f").c_str());
        std::printf("\n");
    }
    for (const char* player : {"this player", "mpv"}) {
        const auto& largest = results[settings.front().Name][player].Largest;
        std::printf("\nLargest mappings of %s (%s, last round, PSS in MiB):\n\n", player, settings.front().Name.c_str());
        for (const auto& [name, kb] : largest)
            std::printf("  %6.2f  %s\n", kb / 1024.0, name.c_str());
    }
    PrintResidentAtTheProbe(settings.front().Name, oursAtTheProbe, leastAtTheProbe);
    for (const auto& setting : settings)
        if (!results[setting.Name]["this player"].Heap.empty())
            std::printf("\n%s, this player: %s\n", setting.Name.c_str(), results[setting.Name]["this player"].Heap.c_str());
    return 0;
}
