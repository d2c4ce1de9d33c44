// The player as a listener runs it, its window on a real display, beside mpv
// and Goodvibes on the same stream in the same run, for an MP3, an AAC and an
// Opus stream. bench/display.sh builds and runs it.
//
//   bench_display [SECONDS] [ROUNDS] [--heap] [--compare PATH] [--formats MP3,AAC,Opus] [--x-only]
//                 [--attempts N]
//
// Every run gets a HOME of its own (and what the player left in it is said);
// with PulseAudio, the time to audio is the first sound on the null sink
// (read from its monitor with parec), not a log line; PSS is sampled only
// while no other process on the machine maps Qt, FFmpeg or GStreamer (a run
// with too few such clean samples is run again, up to three times, and the
// counts are printed).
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
//     and TMediaPlayer, nothing else; the same figures, to tell what the
//     player's own features cost from what any Qt program playing through
//     the same back end costs;
//   - Goodvibes (a GTK radio player), when installed: launch to its window
//     mapped, for the start-up comparison only.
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
// An image of libraries that counts against a PSS sample when another
// process maps it: Qt, FFmpeg (mpv, Goodvibes' plug-ins) and GStreamer.
const char* const SharedStacks[] = {"libQt6Core.so", "libavcodec.so", "libgstreamer-1.0.so"};
// The files of those stacks and of what they bring with them (ICU and the
// text libraries under Qt, GLib's under GStreamer, the codecs' own), counted
// whole for the PSS a player would have alone: where no other Qt, FFmpeg or
// GStreamer program runs, few others map these either.
const std::vector<std::string> StackFiles{
    "libQt6", "/qt6/plugins/", "libicu", "libdouble-conversion", "libpcre2-16", "libb2.", "libmd4c",
    "libharfbuzz", "libgraphite2", "libfreetype", "libxkbcommon", "libavcodec", "libavformat", "libavutil",
    "libavfilter", "libavdevice", "libswresample", "libswscale", "libpostproc", "libmpv", "libgst",
    "/gstreamer-1.0/", "libglib-2.0", "libgobject-2.0", "libgmodule-2.0", "libgio-2.0", "liborc-0.4",
    "libmpg123", "libogg", "libvorbis", "libopus", "libfaad", "libFLAC"};
const char* const GoodvibesPath = "/usr/bin/goodvibes";

// Asks the kernel whether this user may execute the path; a missing file gives false as well.
bool Executable(const std::string& Path)
{
    return access(Path.c_str(), X_OK) == 0;
}

// Looks only in three fixed folders, in this order, and ignores PATH: a tool in both /usr/bin and
// /usr/local/bin is taken from /usr/bin. An empty result means missing, and callers test for it
// before they start an optional tool.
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
    // May be called more than once: the pointer is cleared, so the destructor does nothing after
    // an explicit Close. The session closes the watch itself before it stops the X server.
    void Close()
    {
        if (FConnection)
            xcb_disconnect(FConnection);
        FConnection = nullptr;
    }
    bool Open(const std::string& Display)
    {
        // xcb reports a failed connection through an error state on the object it returns, hence
        // the second test. That object still has to be released, so it stays in FConnection for
        // Close.
        int screenNumber = 0;
        FConnection = xcb_connect(Display.c_str(), &screenNumber);
        if (!FConnection || xcb_connection_has_error(FConnection))
            return false;
        // The server lists its screens one after another, and the display string says which one is
        // the default. For ":5" the screen number is 0, the loop does not run and the first screen
        // is used.
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(FConnection));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        FRoot = screens.data->root;
        // Asks for notices about direct children of the root, which is where a window manager puts
        // its frames. Several clients may select this mask at once, so it does not get in the way
        // of the window manager.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(FConnection, FRoot, XCB_CW_EVENT_MASK, &mask);
        // Requests wait in xcb's buffer until flushed; without this the server would not yet know
        // that map events are wanted.
        xcb_flush(FConnection);
        return true;
    }
    // The descriptor lets Run sleep in poll() until an event arrives. Poll() skips a negative
    // descriptor, so -1 is harmless there.
    int Fd() const { return FConnection ? xcb_get_file_descriptor(FConnection) : -1; }
    // Forgets every map seen so far.
    void Reset()
    {
        // Drains the queue first, so that a late map from the program before is not counted as the
        // window of the next one.
        Poll();
        FMappedAt.reset();
    }
    // Reads the events that have arrived; the time of the first map of a
    // managed (not override-redirect) window since the last Reset.
    std::optional<Clock::time_point> Poll()
    {
        // Does not block: null means that nothing more has arrived. The time kept below is the
        // moment of reading, not the server's own, so the caller has to poll soon after an event
        // comes in.
        while (xcb_generic_event_t* event = xcb_poll_for_event(FConnection)) {
            // The top bit only marks events sent by another client, so it is masked off before the
            // type is compared.
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                // Menus, tooltips and similar windows set override_redirect and bypass the window
                // manager. Later maps leave the first time unchanged until Reset.
                if (!map->override_redirect && !FMappedAt)
                    FMappedAt = Clock::now();
            }
            // xcb hands over each event as a malloc block that the caller must release.
            free(event);
        }
        return FMappedAt;
    }
    // True once a window manager has announced itself on the root window.
    bool WindowManagerRunning()
    {
        // A window manager that follows the EWMH standard sets this root property to the id of a
        // small window of its own.
        const char name[] = "_NET_SUPPORTING_WM_CHECK";
        // The 1 asks for the atom only if it already exists, so before any client has used the
        // name the answer is XCB_ATOM_NONE. The length leaves out the terminating zero.
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(FConnection, xcb_intern_atom(FConnection, 1, sizeof name - 1, name), nullptr);
        if (!atom)
            return false;
        const xcb_atom_t check = atom->atom;
        free(atom);
        if (check == XCB_ATOM_NONE)
            return false;
        // Reads one 32-bit item, a window id. A missing property or one of another type gives a
        // length of 0, and a failed request gives null, which free accepts.
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            FConnection, xcb_get_property(FConnection, 0, FRoot, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
        const bool running = property && xcb_get_property_value_length(property) > 0;
        free(property);
        return running;
    }

private:
    xcb_connection_t* FConnection = nullptr;
    xcb_window_t FRoot = 0;
    // Empty until a managed window is mapped after the last Reset.
    std::optional<Clock::time_point> FMappedAt;
};

// ---- the session: display server, window manager, bus, sound server -------

struct TSession {
    std::string Folder;       // private runtime and configuration folder
    // Grows as the services come up: the bus address, DISPLAY and the PulseAudio variables are
    // appended in Start, so a child only sees what was ready before it was launched.
    std::vector<std::string> Environment;
    TChild Bus, XServer, WindowManager, Pulse, Compositor;
    // WaylandDisplay stays empty unless the compositor came up, and main uses that to decide
    // whether to run the Wayland setting. It is not put into Environment, so the X runs are not
    // given it from there.
    std::string Display, WaylandDisplay;
    TMapWatch Maps;
    // Set only once the daemon's socket exists; main adds the pulse setting on the strength of it.
    bool PulseRunning = false;
    std::string FText;   // the output a pattern was last matched in

    // Stops clients before the servers they are connected to, and the bus last. The folder goes
    // after all of them because their sockets lie in it. The error_code form of remove_all reports
    // failures without throwing, which matters in a destructor.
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

    // Polls the child's output every 10 ms until the pattern matches, the time is up or the child
    // has ended. Match holds iterators into the searched string, which is why the text is kept in
    // FText and not in a local; the match is valid only until the next call.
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

    // Brings the session up in order of dependence: folder, bus, X server, map watch, window
    // manager, then the optional sound server and compositor. Without the folder, the X server or
    // the window manager it returns false; a bus, PulseAudio or weston that fails is left out.
    // What had already started is stopped by the destructor.
    bool Start()
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/tolvane-display-bench-XXXXXX";
        if (!mkdtemp(folder))
            return false;
        Folder = folder;
        chmod(folder, 0700);
        for (const char* sub : {"config", "data", "cache", "runtime"})
            fs::create_directories(Folder + "/" + sub);
        // The XDG rules want the runtime folder to be open to its owner alone.
        chmod((Folder + "/runtime").c_str(), 0700);
        // Points the home and XDG folders into the private folder, so the programs find no
        // settings of the user and leave none behind. NO_AT_BRIDGE keeps GTK from starting its
        // accessibility bridge, which would add work to the start-up time.
        Environment = {"HOME=" + Folder, "XDG_CONFIG_HOME=" + Folder + "/config",
                       "XDG_DATA_HOME=" + Folder + "/data", "XDG_CACHE_HOME=" + Folder + "/cache",
                       "XDG_RUNTIME_DIR=" + Folder + "/runtime", "NO_AT_BRIDGE=1"};

        // A session bus of its own, for the player's media controls and for Goodvibes.
        if (Bus.Start({FindCommand("dbus-daemon"), "--session", "--nofork", "--print-address=1", "--nosyslog"},
                      Environment)) {
            std::smatch match;
            // The newline is part of the pattern so that an address that has only half arrived is
            // not taken.
            if (WaitForOutput(Bus, std::regex("(unix:[^\\n]+)\\n"), match, 10))
                Environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + match[1].str());
        }

        // The X server writes its display number to the descriptor it is given.
        int numberPipe[2];
        if (pipe(numberPipe) != 0)
            return false;
        // With -displayfd Xvfb picks a free display number itself and writes it to the descriptor
        // once it is ready for clients. The write end of the pipe is handed over for that.
        const bool started = XServer.Start({FindCommand("Xvfb"), "-displayfd", "3", "-screen", "0", "1280x1024x24",
                                            "-nolisten", "tcp", "-noreset"},
                                           Environment, numberPipe[1]);
        // The parent has to drop its own copy of the write end; otherwise the read below would not
        // see end of file if Xvfb ended without writing a number.
        close(numberPipe[1]);
        if (!started) {
            close(numberPipe[0]);
            return false;
        }
        // Reads one byte at a time up to the newline, waiting at most ten seconds for each: "99"
        // and a newline become display ":99". A timeout or end of file leaves whatever was read,
        // and an empty number counts as failure.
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
        // The watch is opened before the window manager starts, since its connection is also what
        // asks whether the window manager is there.
        if (!Maps.Open(Display))
            return false;

        if (!WindowManager.Start({FindCommand("openbox"), "--sm-disable"}, Environment))
            return false;
        // A running process is not enough: frames are made only once openbox manages the root, so
        // this waits for its announcement.
        const auto deadline = Clock::now() + std::chrono::seconds(15);
        while (!Maps.WindowManagerRunning()) {
            if (Clock::now() > deadline || WindowManager.Exited()) {
                std::fprintf(stderr, "openbox did not start:\n%s\n", WindowManager.Drain().c_str());
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Gives openbox a moment to finish its own start, then drops any maps seen meanwhile so
        // that they do not count for the first run.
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
        // The socket lies in the private runtime folder, so the daemon does not collide with one
        // the user already runs.
        const std::string socket = Folder + "/runtime/pulse-native";
        // With -n the daemon reads no start-up script, so it has just the modules loaded here. The
        // idle time of -1 keeps it alive between two runs, when no client is connected.
        if (!Pulse.Start({pulse, "--daemonize=no", "-n", "--exit-idle-time=-1", "--disallow-exit",
                          "--use-pid-file=no", "--log-target=stderr",
                          "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket,
                          "--load=module-null-sink sink_name=bench_null", "--load=module-always-sink"},
                         Environment))
            return;
        const auto deadline = Clock::now() + std::chrono::seconds(15);
        while (Clock::now() < deadline && !Pulse.Exited()) {
            // The socket appearing is taken as the sign that clients can connect. PULSE_SERVER and
            // PULSE_SINK are read by the PulseAudio client library, so the players need no options
            // of their own to reach the null sink.
            if (fs::exists(socket)) {
                Environment.push_back("PULSE_SERVER=unix:" + socket);
                Environment.push_back("PULSE_SINK=bench_null");
                PulseRunning = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Reached on a timeout or an early exit. The benchmark goes on without the pulse setting,
        // and the message is cut to 2000 characters.
        std::fprintf(stderr, "PulseAudio did not start (left out):\n%s\n", Pulse.Drain().substr(0, 2000).c_str());
        Pulse.Stop();
    }

    // A headless Wayland compositor, when weston and Qt's Wayland platform are both there.
    void StartCompositor()
    {
        const std::string weston = FindCommand("weston");
        // The plugin is looked for at one fixed path; where Qt keeps its plugins elsewhere, the
        // Wayland setting is left out.
        if (weston.empty() || !fs::exists("/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so"))
            return;
        const std::string name = "wayland-bench";
        std::vector<std::string> environment = Environment;
        // An idle time of 0 turns off weston's idle handling, which would otherwise set in during
        // a long benchmark without input.
        if (!Compositor.Start({weston, "--backend=headless-backend.so", "--socket=" + name, "--idle-time=0",
                               "--no-config"},
                              environment))
            return;
        const auto deadline = Clock::now() + std::chrono::seconds(15);
        while (Clock::now() < deadline && !Compositor.Exited()) {
            // weston creates its socket in XDG_RUNTIME_DIR under the given name, so the file shows
            // that it is listening.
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
    bool AudioOnSink = false;    // the audio's start is the first sound on the null sink, not AudioMarker
};

struct TRunResult {
    bool Ok = false;
    double Mapped = -1, Request = -1, Audio = -1;   // seconds from the launch
    double CpuPercent = -1;                         // of one core while playing
    long PeakKb = -1, PssKb = -1, RssKb = -1;   // RSS at the end of the play
    long PrivateKb = -1;                        // median while playing, like PSS
    int CleanSamples = 0, Samples = 0;          // PSS samples taken while nothing else mapped Qt, FFmpeg, GStreamer
    long PssAnyKb = -1;                         // the median of every sample, clean or not
    long PssAloneKb = -1;                       // median of PssAloneKilobytes: as if alone, whatever runs
    std::vector<std::string> LeftInHome;        // what the run left in its fresh HOME
    TPssSplit Split;
    std::vector<std::pair<std::string, long>> Largest;
    std::string Heap;   // malloc_info summary
    // Everything the program printed, shown in main when the run has failed.
    std::string Output;
};

// The totals malloc_info prints after its last arena.
std::string SummariseMallocInfo(const std::string& Xml)
{
    // Looks for the report inside other output, as it shares the stream with the player's log. If
    // the opening tag is missing, the second search starts at npos and fails too.
    const size_t start = Xml.find("<malloc version=");
    const size_t end = Xml.find("</malloc>", start);
    if (start == std::string::npos || end == std::string::npos)
        return "malloc_info: no answer";
    const std::string block = Xml.substr(start, end - start);
    int arenas = 0;
    for (size_t at = block.find("<heap nr="); at != std::string::npos; at = block.find("<heap nr=", at + 1))
        ++arenas;
    // Each arena repeats the same kind of total lines, so the search is limited to the text after
    // the last arena's closing tag, where the totals for the whole process stand.
    const size_t lastHeap = block.rfind("</heap>");
    const std::string totals = block.substr(lastHeap == std::string::npos ? 0 : lastHeap);
    // Takes the first group of the pattern as a byte count and turns it into MiB.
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
    // Blocks that malloc gets by mmap are not part of the "system" figure, so they are added to
    // what is in use. With 40 MiB from the system, 1 fast, 9 rest and 20 mmapped, 10 MiB is free
    // and 40 - 10 + 20 = 50 MiB is in use.
    std::snprintf(text, sizeof text,
                  "malloc_info: %d arenas, %.1f MiB from the system, %.1f MiB of it free in the arenas, "
                  "%.1f MiB in mmapped blocks; in use %.1f MiB",
                  arenas, system, fast + rest, mmapped, system - fast - rest + mmapped);
    return text;
}

// Every process of the machine: its parent and its name (comm).
struct TProcessTable {
    std::map<pid_t, pid_t> Parents;
    std::map<pid_t, std::string> Names;
};

TProcessTable ReadProcessTable()
{
    TProcessTable table;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t open = text.find('(');
        const size_t close = text.rfind(')');
        char state = 0;
        int parent = 0;
        if (open == std::string::npos || close == std::string::npos ||
            std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) != 2)
            continue;
        table.Parents[std::stoi(name)] = parent;
        table.Names[std::stoi(name)] = text.substr(open + 1, close - open - 1);
    }
    return table;
}

// The processes that descend from Root, Root included.
std::set<pid_t> TreeOf(pid_t Root)
{
    const TProcessTable table = ReadProcessTable();
    std::set<pid_t> tree{Root};
    bool grew = true;
    while (grew) {
        grew = false;
        for (const auto& [pid, parent] : table.Parents)
            if (tree.count(parent) && !tree.count(pid)) {
                tree.insert(pid);
                grew = true;
            }
    }
    return tree;
}

// True while no process but the measured one (and its children) maps Qt,
// FFmpeg or GStreamer: then its PSS holds those libraries whole, as on a
// listener's machine where it is the only such program.
bool AloneWithItsLibraries(pid_t Measured)
{
    const std::set<pid_t> ours = TreeOf(Measured);
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = std::stoi(name);
        if (ours.count(pid) || pid == getpid())
            continue;
        std::ifstream maps(entry.path() / "maps");
        std::string line;
        while (std::getline(maps, line))
            for (const char* library : SharedStacks)
                if (line.find(library) != std::string::npos)
                    return false;
    }
    return true;
}

// The first sample louder than a whisper in what parec read (signed 16-bit,
// little-endian), from Offset on; -1 when none yet. Offset moves on.
bool SoundIn(const std::string& Samples, size_t& Offset)
{
    for (; Offset + 1 < Samples.size(); Offset += 2) {
        const int16_t sample = int16_t(uint16_t(uint8_t(Samples[Offset])) | (uint16_t(uint8_t(Samples[Offset + 1])) << 8));
        if (std::abs(int(sample)) > 64)
            return true;
    }
    return false;
}

TRunResult Run(TSession& Session, const TRunPlan& Plan, int PlaySeconds)
{
    TRunResult result;
    TChild child;
    std::vector<std::string> environment = Session.Environment;
    // A HOME of its own: nothing of an earlier run (a cache, a registry) helps it.
    char home[] = "/tmp/tolvane-display-home-XXXXXX";
    if (!mkdtemp(home))
        return result;
    for (const char* variable : {"HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_CACHE_HOME="})
        std::erase_if(environment, [&](const std::string& Entry) { return Entry.rfind(variable, 0) == 0; });
    environment.push_back(std::string("HOME=") + home);
    environment.insert(environment.end(), Plan.Environment.begin(), Plan.Environment.end());
    // The null sink's monitor, read before the launch: its first sound is the audio's start.
    TChild recorder;
    size_t heard = 0;
    if (Plan.AudioOnSink) {
        if (!recorder.Start({FindCommand("parec"), "--device=bench_null.monitor", "--raw", "--format=s16le",
                             "--rate=8000", "--channels=1", "--latency-msec=10"},
                            Session.Environment))
            return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        heard = recorder.Drain().size() & ~size_t(1);
    }
    if (Plan.WatchMap)
        Session.Maps.Reset();
    if (!child.Start(Plan.Arguments, environment))
        return result;
    const auto launched = child.Started();
    std::optional<Clock::time_point> mappedAt, requestAt, audioAt, lastSample;
    double cpuAtAudio = 0;
    std::vector<double> pss, privateKb, pssAny, pssAlone;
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
        const bool started = Plan.AudioOnSink ? SoundIn(recorder.Drain(), heard)
                                              : !Plan.AudioMarker.empty() && output.find(Plan.AudioMarker) != std::string::npos;
        if (!audioAt && started) {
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
            ++result.Samples;
            const bool alone = AloneWithItsLibraries(child.Pid());
            const double sample = double(PssKilobytes(child.Pid()));
            pssAny.push_back(sample);
            pssAlone.push_back(double(PssAloneKilobytes(child.Pid(), StackFiles)));
            privateKb.push_back(double(PrivateKilobytes(child.Pid())));
            if (alone) {
                ++result.CleanSamples;
                pss.push_back(sample);
            }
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
    recorder.Stop();
    result.Output = child.Drain();
    for (const auto& entry : fs::directory_iterator(home))
        result.LeftInHome.push_back(entry.path().filename().string());
    std::error_code ignored;
    fs::remove_all(home, ignored);
    if (mappedAt)
        result.Mapped = SecondsBetween(launched, *mappedAt);
    if (requestAt)
        result.Request = SecondsBetween(launched, *requestAt);
    if (audioAt)
        result.Audio = SecondsBetween(launched, *audioAt);
    if (!pss.empty())
        result.PssKb = long(Median(pss));
    if (!pssAny.empty()) {
        result.PssAnyKb = long(Median(pssAny));
        result.PssAloneKb = long(Median(pssAlone));
        result.PrivateKb = long(Median(privateKb));
    }
    result.Ok = done && (!Plan.WatchMap || mappedAt) && (Plan.RequestMarker.empty() || requestAt) &&
                ((Plan.AudioMarker.empty() && !Plan.AudioOnSink) || result.PssAnyKb > 0);
    return result;
}

// ---- heaptrack --------------------------------------------------------------------

// The processes named Name (their comm) among the descendants of Ancestor.
std::vector<pid_t> DescendantsNamed(pid_t Ancestor, const std::string& Name)
{
    TProcessTable table = ReadProcessTable();
    std::map<pid_t, pid_t>& parents = table.Parents;
    const std::map<pid_t, std::string>& names = table.Names;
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

// Traces a separate run of the player and prints the largest allocation sites as a table. It needs
// heaptrack's own start script, which runs the player as a child process: the player is ended
// first, then heaptrack is given time to write its file.
void RunUnderHeaptrack(TSession& Session, const std::vector<std::string>& PlayerEnvironment, int PlaySeconds)
{
    const std::string heaptrack = FindCommand("heaptrack");
    // heaptrack is optional, unlike the tools main insists on; the benchmark carries on without
    // it.
    if (heaptrack.empty()) {
        std::printf("heaptrack is missing: apt-get install -y heaptrack\n\n");
        return;
    }
    // Lies in the session's folder, so the trace is deleted with it at the end.
    const std::string output = Session.Folder + "/heaptrack.player";
    TChild tracer;
    std::vector<std::string> environment = Session.Environment;
    environment.insert(environment.end(), PlayerEnvironment.begin(), PlayerEnvironment.end());
    if (!tracer.Start({heaptrack, "-o", output, TOLVANE_PLAYER}, environment))
        return;
    // Ninety seconds on top of the play time, more than a normal run gets, since tracing slows the
    // player down. If no audio is heard by then, the report is still made and says so.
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
    // Up to a minute for the trace to be completed. Draining goes on meanwhile so that a full pipe
    // cannot hold the tracer up.
    const auto finish = Clock::now() + std::chrono::seconds(60);
    while (!tracer.Exited() && Clock::now() < finish) {
        tracer.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // heaptrack adds an ending to the given name that depends on how it compresses, so the file is
    // found by its beginning.
    std::string file;
    for (const auto& entry : fs::directory_iterator(Session.Folder))
        if (entry.path().filename().string().rfind("heaptrack.player", 0) == 0)
            file = entry.path();
    if (file.empty()) {
        std::printf("heaptrack wrote no file:\n%s\n", tracer.Drain().substr(0, 3000).c_str());
        return;
    }
    // Keeps the peak section and turns the other lists off: the 15 largest sites, each with its
    // largest backtrace.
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
    // State of the row being collected. If the report has no peak section, the stream is empty and
    // no row is printed.
    std::string line, site, size, calls, via;
    int frames = 0;
    bool inBacktrace = false;
    // Prints the collected row and clears it for the next. It runs when a new site begins and once
    // after the loop for the last one; before the first site there is nothing to print.
    auto flush = [&] {
        if (!site.empty())
            std::printf("| %s | %s | %s | %s |\n", size.c_str(), calls.c_str(), site.c_str(), via.c_str());
        site.clear();
        via.clear();
        frames = 0;
        inBacktrace = false;
    };
    // The whole line must fit: "1.20M peak memory consumed over 34 calls from" gives the size
    // 1.20M and 34 calls.
    const std::regex siteLine("^(\\S+) peak memory consumed over (\\d+) calls from$");
    std::smatch match;
    while (std::getline(lines, line)) {
        if (line.rfind("total runtime", 0) == 0 || line.rfind("MOST CALLS", 0) == 0)
            break;
        if (std::regex_match(line, match, siteLine)) {
            flush();
            size = match[1];
            calls = match[2];
            // The next two lines belong to the site and are consumed here: the function, then its
            // library. From "in /usr/lib/libfoo.so.1" only the file name is kept, as
            // "(libfoo.so.1)".
            if (std::getline(lines, line))
                site = line;
            if (std::getline(lines, line) && line.find(" in ") != std::string::npos)
                site += " (" + fs::path(line.substr(line.find(" in ") + 4)).filename().string() + ")";
            continue;
        }
        if (line.find("consumed over") != std::string::npos) {
            // Once a backtrace has given a named frame, later ones of the same site are ignored.
            // If the first had only frames that are skipped, the next one is tried.
            inBacktrace = !via.empty() ? false : true;
            continue;
        }
        // Frames are indented by four; "at" and "in" lines by six.
        if (!inBacktrace || line.rfind("    ", 0) != 0 || line.rfind("      ", 0) == 0 || frames >= 4)
            continue;
        const std::string frame = line.substr(4);
        // Bare addresses and the frames that start a thread say nothing about who asked for the
        // memory. They are skipped without counting towards the four.
        if (frame.rfind("0x", 0) == 0 || frame.rfind("start_thread", 0) == 0 || frame.rfind("clone", 0) == 0)
            continue;
        // Frames are joined from the inside out, so "a < b" means that b called a. Each is cut to
        // 70 characters because C++ names can be very long.
        via += (via.empty() ? "" : " < ") + frame.substr(0, 70);
        ++frames;
    }
    flush();
    const size_t totals = report->find("total runtime");
    if (totals != std::string::npos)
        std::printf("\n%s\n", report->substr(totals).c_str());
    std::fflush(stdout);
}

// ---- the summary --------------------------------------------------------------------

struct TSummary {
    std::vector<double> Mapped, Request, RequestToAudio, Audio, Cpu, PeakMB, PssMiB, PssAnyMiB, PssAloneMiB, PrivateMiB;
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
        put(PssAnyMiB, Run.PssAnyKb > 0 ? Run.PssAnyKb / 1024.0 : -1);
        put(PssAloneMiB, Run.PssAloneKb > 0 ? Run.PssAloneKb / 1024.0 : -1);
        put(PrivateMiB, Run.PrivateKb > 0 ? Run.PrivateKb / 1024.0 : -1);
        for (const auto& [kind, kb] : Run.Split)
            Split[kind].push_back(kb / 1024.0);
        if (!Run.Heap.empty())
            Heap = Run.Heap;
        if (!Run.Largest.empty())
            Largest = Run.Largest;
    }
};

// Format must take exactly one double. A dash stands for a figure that no run measured.
std::string Figure(const std::vector<double>& Values, const char* Format)
{
    if (Values.empty())
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, Format, Median(Values));
    return text;
}

// Divides the medians, not run by run: 0.90 s against 0.60 s gives "1.50x". An empty list or a
// divisor of zero gives a dash.
std::string Ratio(const std::vector<double>& Ours, const std::vector<double>& Theirs)
{
    if (Ours.empty() || Theirs.empty() || Median(Theirs) <= 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", Median(Ours) / Median(Theirs));
    return text;
}

// The averages over one and five minutes, printed at the start and the end so that a reader can
// tell whether other work disturbed the figures.
std::string LoadAverage()
{
    std::ifstream load("/proc/loadavg");
    std::string one, five;
    load >> one >> five;
    return one + " / " + five;
}

}   // namespace

// The demo station's folder with its audio loop in another format, at the
// loop's own 96 kbit/s (the station sends 12,000 bytes a second): encoded from
// the MP3 loop with GStreamer's command-line tool.
bool MakeStationIn(const std::string& Folder, const std::string& Format)
{
    std::error_code error;
    fs::copy(TOLVANE_SOURCE_DIR "/demo/station", Folder + "/station", fs::copy_options::recursive, error);
    fs::create_directories(Folder + "/audio", error);
    if (error)
        return false;
    const std::string encoder = Format == "AAC" ? "voaacenc bitrate=96000 ! audio/mpeg,stream-format=adts"
                                                : "opusenc bitrate=96000 bitrate-type=cbr ! oggmux";
    const std::string command = "GST_REGISTRY='" + Folder + "/registry.bin' gst-launch-1.0 -q filesrc location='" +
                                TOLVANE_SOURCE_DIR "/demo/audio/tolvane-loop.mp3' ! mpegaudioparse ! mpg123audiodec ! "
                                "audioconvert ! audioresample ! " + encoder + " ! filesink location='" + Folder +
                                "/audio/tolvane-loop.mp3' && echo encoded";
    const auto output = Capture(command);
    fs::remove(Folder + "/registry.bin", error);
    return output && output->find("encoded") != std::string::npos;
}

// Set by SIGINT or SIGTERM: the bench stops after the run under way, and its
// session, stations and temporary folders go as at its normal end.
volatile sig_atomic_t StopRequested = 0;

int main(int argc, char** argv)
{
    struct sigaction stop {};
    stop.sa_handler = [](int) { StopRequested = 1; };
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    int seconds = 20, rounds = 3;
    bool heap = false;
    std::string otherBuild;   // --compare PATH: another build of the player, run beside this one
    std::vector<std::string> formats{"MP3", "AAC", "Opus"};
    bool xOnly = false;   // --x-only: no Wayland rounds
    int attempts = 3;     // --attempts N: runs of a player per round when its samples were not clean
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--heap") == 0) {
            heap = true;
        } else if (std::strcmp(argv[i], "--compare") == 0 && i + 1 < argc) {
            otherBuild = argv[++i];
        } else if (std::strcmp(argv[i], "--x-only") == 0) {
            xOnly = true;
        } else if (std::strcmp(argv[i], "--attempts") == 0 && i + 1 < argc) {
            attempts = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--formats") == 0 && i + 1 < argc) {
            formats.clear();
            std::stringstream list(argv[++i]);
            for (std::string format; std::getline(list, format, ',');)
                formats.push_back(format);
        } else {
            numbers.push_back(std::atoi(argv[i]));
        }
    }
    if (!numbers.empty())
        seconds = std::max(8, numbers[0]);
    if (numbers.size() > 1)
        rounds = std::max(1, numbers[1]);
    for (const char* needed : {"Xvfb", "openbox", "mpv", "dbus-daemon", "gdb", "gst-launch-1.0"})
        if (FindCommand(needed).empty()) {
            std::fprintf(stderr, "%s is missing; see bench/README.md (bench_display) for the packages\n", needed);
            return 1;
        }

    // One demo station per format, each on its own port.
    struct TStation {
        std::string Format;
        std::string Folder;
        std::unique_ptr<DemoStationProcess> Process;
        std::string Stream() const { return Process->StationURL() + "stream/tolvane.mp3"; }
    };
    std::vector<TStation> stations;
    for (const std::string& format : formats) {
        TStation station{format, {}, {}};
        std::vector<std::string> arguments;
        if (format != "MP3") {
            char folder[] = "/tmp/tolvane-display-station-XXXXXX";
            if (!mkdtemp(folder) || !MakeStationIn(folder, format)) {
                std::fprintf(stderr, "the %s station could not be made (gst-launch-1.0 and its encoders?)\n",
                             format.c_str());
                return 1;
            }
            station.Folder = folder;
            arguments = {"--root", folder};
        }
        station.Process = std::make_unique<DemoStationProcess>(arguments);
        if (!station.Process->Listening()) {
            std::fprintf(stderr, "the demo station (%s) did not start\n", format.c_str());
            return 1;
        }
        stations.push_back(std::move(station));
    }
    TSession session;
    if (!session.Start()) {
        std::fprintf(stderr, "the display session did not start\n");
        return 1;
    }
    const bool goodvibes = Executable(GoodvibesPath);
    std::printf("Demo stations for %zu formats; X display %s (Xvfb + openbox)%s%s; %d rounds of %d s of play; load %s\n\n",
                stations.size(), session.Display.c_str(),
                session.PulseRunning ? ", PulseAudio null sink" : ", no PulseAudio",
                session.WaylandDisplay.empty() ? ", no Wayland" : ", Wayland (weston headless)", rounds, seconds,
                LoadAverage().c_str());
    std::fflush(stdout);

    const auto playerLog = [](const TStation& Station) {
        return std::vector<std::string>{"TOLVANE_STATION_URL=" + Station.Process->StationURL(),
                                        "QT_LOGGING_RULES=tolvane.config.debug=true;tolvane.media.debug=true"};
    };
    if (heap) {
        std::vector<std::string> environment = playerLog(stations.front());
        environment.insert(environment.end(), {"QT_QPA_PLATFORM=xcb", "TOLVANE_AUDIO_OUTPUT=null"});
        RunUnderHeaptrack(session, environment, seconds);
    }

    struct TSetting {
        std::string Name, Platform, Output;
    };
    std::vector<TSetting> settings{{"X, null", "xcb", "null"}};
    if (session.PulseRunning && !FindCommand("parec").empty())
        settings.push_back({"X, pulse", "xcb", "pulse"});
    if (!session.WaylandDisplay.empty() && !xOnly)
        settings.push_back({"Wayland, null", "wayland", "null"});

    // setting, format -> player -> summary
    std::map<std::string, std::map<std::string, TSummary>> results;
    std::map<std::string, std::pair<int, int>> clean;   // player -> clean samples, samples
    std::vector<std::string> measured;                  // the "setting, format" keys in order
    std::set<std::string> leftInHome;
    for (const auto& setting : settings) {
        for (const TStation& station : stations) {
            // Wayland only with the MP3 stream: what it adds does not depend on the format.
            if (setting.Platform == "wayland" && station.Format != stations.front().Format)
                continue;
            const std::string key = setting.Name + ", " + station.Format;
            measured.push_back(key);
            const bool x = setting.Platform == "xcb";
            const bool onSink = setting.Output == "pulse";
            TRunPlan ours{"this player", {TOLVANE_PLAYER}, playerLog(station), "tolvane.media: Playing ",
                          "requesting station configuration", x, false};
            ours.AudioOnSink = onSink;
            ours.Environment.push_back("QT_QPA_PLATFORM=" + setting.Platform);
            ours.Environment.push_back("TOLVANE_AUDIO_OUTPUT=" + setting.Output);
            if (!x)
                ours.Environment.push_back("WAYLAND_DISPLAY=" + session.WaylandDisplay);
            TRunPlan mpv{"mpv", {MpvPath, "--no-config", "--no-video", "--ao=" + setting.Output,
                                 "--msg-level=all=no,cplayer=info", station.Stream()},
                         {}, "AO: ", {}, false, false};
            mpv.AudioOnSink = onSink;
            TRunPlan least{"least Qt player", {TOLVANE_LEAST_QT_PLAYER, station.Stream()},
                           {"QT_QPA_PLATFORM=" + setting.Platform, "TOLVANE_AUDIO_OUTPUT=" + setting.Output}, "AO: ",
                           {}, x, false};
            least.AudioOnSink = onSink;
            if (!x)
                least.Environment.push_back("WAYLAND_DISPLAY=" + session.WaylandDisplay);
            TRunPlan gv{"Goodvibes", {GoodvibesPath}, {"GDK_BACKEND=x11"}, {}, {}, true, false};
            TRunPlan other = ours;
            other.Name = "other build";
            other.Arguments = {otherBuild};
            for (int round = 0; round < rounds && !StopRequested; ++round) {
                ours.HeapInfo = round == rounds - 1 && setting.Output == "null" && station.Format == "MP3";
                std::vector<TRunPlan*> order{&ours, &least, &mpv};
                if (!otherBuild.empty())
                    order.insert(order.begin() + 1, &other);
                if (round % 2)
                    std::reverse(order.begin(), order.end());
                if (goodvibes && x && setting.Output == "null" && station.Format == "MP3")
                    order.push_back(&gv);
                for (TRunPlan* plan : order) {
                    if (StopRequested)
                        break;
                    TRunResult run;
                    // A run whose samples all met another Qt, FFmpeg or GStreamer
                    // program is run again, up to three times.
                    for (int attempt = 0; attempt < attempts; ++attempt) {
                        run = Run(session, *plan, seconds);
                        auto& [cleanSamples, samples] = clean[plan->Name];
                        cleanSamples += run.CleanSamples;
                        samples += run.Samples;
                        // Three clean samples are enough; fewer, and the run goes again.
                        if (!run.Ok || run.Samples == 0 || run.CleanSamples >= 3 || attempt + 1 == attempts)
                            break;
                        std::printf("%-20s %-15s round %d: %d of %d samples clean, again\n", key.c_str(),
                                    plan->Name.c_str(), round + 1, run.CleanSamples, run.Samples);
                    }
                    if (plan == &ours)
                        for (const std::string& left : run.LeftInHome)
                            leftInHome.insert(left);
                    std::printf("%-20s %-15s round %d: %s mapped %.3f s  request-1s %.2f s  audio %.2f s  "
                                "CPU %.1f %%  peak %.1f MiB  RSS at the end %.1f MiB  PSS alone %.1f, clean %.1f, "
                                "any %.1f MiB  private %.1f MiB  clean %d/%d%s\n",
                                key.c_str(), plan->Name.c_str(), round + 1, run.Ok ? "ok    " : "FAILED", run.Mapped,
                                run.Request - 1.0, run.Audio, run.CpuPercent, run.PeakKb / 1024.0, run.RssKb / 1024.0,
                                run.PssAloneKb / 1024.0, run.PssKb / 1024.0, run.PssAnyKb / 1024.0,
                                run.PrivateKb / 1024.0, run.CleanSamples, run.Samples,
                                run.LeftInHome.empty() ? "" : "  (left files in HOME)");
                    if (!run.Ok)
                        std::printf("%s\n", run.Output.substr(0, 3000).c_str());
                    if (!run.Heap.empty())
                        std::printf("  %s\n", run.Heap.c_str());
                    std::fflush(stdout);
                    results[key][plan->Name].Add(run);
                }
            }
        }
    }

    std::printf("\nMedians (load %s at the end). Times from the launch; \"request\" is the configuration request\n"
                "minus the one-second start-up timer; \"audio\" is the first sound on the null sink with PulseAudio\n"
                "(the playing step's log line, or AO:, with the null output); CPU while playing in %% of one core;\n"
                "peak RSS = VmHWM; PSS and private memory (pages no other process maps) while playing\n"
                "(smaps_rollup, once a second from the fifth second, only while no other process mapped Qt,\n"
                "FFmpeg or GStreamer):\n\n",
                LoadAverage().c_str());
    std::printf("| setting | player | ok | window mapped | request - 1 s | request -> audio | audio | CPU | peak RSS "
                "| PSS (alone) | PSS (clean) | PSS (any) | private |\n|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const std::string& key : measured) {
        for (const char* player : {"this player", "other build", "least Qt player", "mpv", "Goodvibes"}) {
            auto found = results[key].find(player);
            if (found == results[key].end())
                continue;
            const TSummary& s = found->second;
            std::printf("| %s | %s | %d/%d | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", key.c_str(), player,
                        s.Ok, s.Runs, Figure(s.Mapped, "%.3f s").c_str(), Figure(s.Request, "%.2f s").c_str(),
                        Figure(s.RequestToAudio, "%.2f s").c_str(), Figure(s.Audio, "%.2f s").c_str(),
                        Figure(s.Cpu, "%.2f %%").c_str(), Figure(s.PeakMB, "%.1f MiB").c_str(),
                        Figure(s.PssAloneMiB, "%.1f MiB").c_str(), Figure(s.PssMiB, "%.1f MiB").c_str(),
                        Figure(s.PssAnyMiB, "%.1f MiB").c_str(), Figure(s.PrivateMiB, "%.1f MiB").c_str());
        }
        for (const char* player : {"this player", "other build", "least Qt player"}) {
            auto found = results[key].find(player);
            if (found == results[key].end())
                continue;
            const TSummary& s = found->second;
            TSummary& mpv = results[key]["mpv"];
            std::printf("| %s | %s / mpv | | | | | %s | %s | %s | %s | %s | %s | %s |\n", key.c_str(), player,
                        Ratio(s.Audio, mpv.Audio).c_str(), Ratio(s.Cpu, mpv.Cpu).c_str(),
                        Ratio(s.PeakMB, mpv.PeakMB).c_str(), Ratio(s.PssAloneMiB, mpv.PssAloneMiB).c_str(),
                        Ratio(s.PssMiB, mpv.PssMiB).c_str(), Ratio(s.PssAnyMiB, mpv.PssAnyMiB).c_str(),
                        Ratio(s.PrivateMiB, mpv.PrivateMiB).c_str());
        }
    }
    std::printf("\nClean PSS samples (nothing else mapping Qt, FFmpeg or GStreamer), of all taken:");
    for (const auto& [player, counts] : clean)
        std::printf(" %s %d/%d;", player.c_str(), counts.first, counts.second);
    std::printf("\nLeft in this player's fresh HOME:");
    if (leftInHome.empty())
        std::printf(" nothing");
    for (const std::string& left : leftInHome)
        std::printf(" %s", left.c_str());
    std::printf("\n");

    std::printf("\nPSS by kind of mapping at the end of the play (MiB, medians):\n\n| kind |");
    for (const std::string& key : measured)
        for (const char* player : {"this player", "least Qt player", "mpv"})
            std::printf(" %s: %s |", key.c_str(), player);
    std::printf("\n|---|");
    for (size_t i = 0; i < measured.size(); ++i)
        std::printf("---|---|---|");
    std::printf("\n");
    for (const auto& kind : KindNames()) {
        std::printf("| %s |", kind.c_str());
        for (const std::string& key : measured)
            for (const char* player : {"this player", "least Qt player", "mpv"})
                std::printf(" %s |", Figure(results[key][player].Split[kind], "%.1f").c_str());
        std::printf("\n");
    }
    for (const char* player : {"this player", "mpv"}) {
        const auto& largest = results[measured.front()][player].Largest;
        std::printf("\nLargest mappings of %s (%s, last round, PSS in MiB):\n\n", player, measured.front().c_str());
        for (const auto& [name, kb] : largest)
            std::printf("  %6.2f  %s\n", kb / 1024.0, name.c_str());
    }
    for (const std::string& key : measured)
        if (!results[key]["this player"].Heap.empty())
            std::printf("\n%s, this player: %s\n", key.c_str(), results[key]["this player"].Heap.c_str());
    for (const TStation& station : stations)
        if (!station.Folder.empty()) {
            std::error_code ignored;
            fs::remove_all(station.Folder, ignored);
        }
    return 0;
}
