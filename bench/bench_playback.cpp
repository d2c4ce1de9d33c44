// Playback cost: our TMediaPlayer against Debian's mpv command-line player,
// both playing the same endless 96 kbit/s MP3 stream from 127.0.0.1 into the
// null audio output.
//
//   bench_playback [SECONDS]     play SECONDS each (default 60)
//
// Each player runs in a child process of its own, one after the other, while
// this process serves the stream: CPU time comes from wait4's rusage of the
// child, peak memory from the child's VmHWM (sampled until it exits), start
// time from the child's "playing" line on its output.
#include "platform/media/media_player.h"
#include "tests/support/local_server.h"

#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Plays two roles chosen by main: the parent measures, and the same program started again with
// --child-player plays. The parent first times five opens in its own process, then gives each
// player's command line to Measure, which spawns it, reads its output through a pipe, polls its
// memory and returns a TRun for Print and the closing ratios. Parent and child depend on shared
// text: the argument order, the marker that starts the playing clock, and the open_ms= field. The
// stream server has to outlast both Measure calls.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// 96 kbit/s in bytes: 96000 / 8 = 12000.
constexpr int StreamBytesPerSecond = 12000;
const char* const PlayingMarkerOurs = "PLAYING";
const char* const PlayingMarkerMpv = "AO: ";   // mpv's line when its audio output is up

double Seconds(const timeval& Time)
{
    return double(Time.tv_sec) + double(Time.tv_usec) / 1e6;
}

// A "Vm...:" line of /proc/PID/status in kB, or -1.
long StatusKilobytes(pid_t Pid, const char* Field)
{
    std::ifstream status("/proc/" + std::to_string(Pid) + "/status");
    std::string line;
    // Field carries its colon; the number is read from one character past it, so "VmHWM:", a tab
    // and "5120 kB" give 5120.
    const size_t length = std::strlen(Field);
    while (std::getline(status, line))
        if (line.compare(0, length, Field) == 0)
            return std::strtol(line.c_str() + length + 1, nullptr, 10);
    // Also reached for a process that has exited but is not yet reaped, whose status has no Vm
    // lines; Measure therefore keeps its last positive sample.
    return -1;
}

// ---- the child that plays with TMediaPlayer -------------------------------

int RunOurPlayer(const QString& Address, int PlaySeconds)
{
    std::setlocale(LC_NUMERIC, "C");   // libmpv's requirement
    // Only a default: a child spawned by main inherits the value main has already set.
    if (qEnvironmentVariableIsEmpty("TOLVANE_AUDIO_OUTPUT"))
        qputenv("TOLVANE_AUDIO_OUTPUT", "null");
    int notPlaying = 0;
    {
        TMediaPlayer player;
        const auto start = Clock::now();
        player.SetFileName(Address);
        player.Play();
        const auto playing = Clock::now();
        // State is read once, straight after Play returns, so a player still opening by then
        // counts as failed.
        if (player.State() != TMediaState::Playing) {
            std::printf("FAILED to play\n");
            return 1;
        }
        std::printf("%s open_ms=%.1f\n", PlayingMarkerOurs,
                    std::chrono::duration<double, std::milli>(playing - start).count());
        // Standard output is a pipe under Measure and so fully buffered; without the flush the
        // parent would not see the marker when playing starts.
        std::fflush(stdout);
        const auto end = playing + std::chrono::seconds(PlaySeconds);
        while (Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // About 600 samples in a 60 s run; a single one outside Playing makes the exit status
            // 2 and the run FAILED.
            notPlaying += player.State() == TMediaState::Playing ? 0 : 1;
        }
    }
    std::printf("not_playing_samples=%d\n", notPlaying);
    return notPlaying == 0 ? 0 : 2;
}

// ---- the parent: serves the stream and measures each child ---------------

struct TRun {
    bool Ok = false;
    double StartSeconds = -1;     // spawn to the playing line
    double CpuSeconds = 0;        // user + system
    double UserSeconds = 0;
    double SystemSeconds = 0;
    long PeakKilobytes = -1;      // VmHWM
    long RssAt10sKilobytes = -1;  // VmRSS 10 s after playing began
    long RssAtEndKilobytes = -1;  // last VmRSS sample
    double PlayedSeconds = 0;     // from the playing line to exit
    std::string Output;
};

// Polls the child about every 50 ms until it exits or LimitSeconds have passed since the spawn.
// Arguments[0] must be a path, as PATH is not searched. A failed pipe or spawn returns with Ok
// still false.
TRun Measure(const std::vector<std::string>& Arguments, const char* PlayingMarker, int LimitSeconds)
{
    TRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The copies onto 1 and 2 come before the closes: actions run in the order added, and a closed
    // descriptor could not be copied.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::vector<char*> argv;
    for (const auto& argument : Arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const auto spawned = Clock::now();
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (error != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(error));
        close(pipeFds[0]);
        return run;
    }
    // With nothing to read, read now fails at once instead of blocking, so the drain loop ends and
    // sampling goes on while the player is silent.
    fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);

    Clock::time_point playingAt{};
    bool rss10Taken = false;
    int status = 0;
    rusage usage{};
    for (;;) {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
            run.Output.append(buffer, size_t(got));
        // Searches all output so far, so a marker split between two reads is still found. Only the
        // first sighting sets the start.
        if (run.StartSeconds < 0 && run.Output.find(PlayingMarker) != std::string::npos) {
            playingAt = Clock::now();
            run.StartSeconds = std::chrono::duration<double>(playingAt - spawned).count();
        }
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        // Sampled while it lives: /proc forgets it once it is reaped.
        const long peak = StatusKilobytes(pid, "VmHWM:");
        const long rss = StatusKilobytes(pid, "VmRSS:");
        if (peak > 0)
            run.PeakKilobytes = peak;
        if (rss > 0)
            run.RssAtEndKilobytes = rss;
        // Taken once, at the first poll 10 s or more after the marker; a shorter run leaves -1.
        if (run.StartSeconds >= 0 && !rss10Taken && Clock::now() - playingAt >= std::chrono::seconds(10)) {
            run.RssAt10sKilobytes = rss;
            rss10Taken = true;
        }
        if (Clock::now() - spawned > std::chrono::seconds(LimitSeconds)) {
            kill(pid, SIGKILL);
            // Waits without WNOHANG, to reap the child and fill usage. A child ended by the signal
            // fails the WIFEXITED test below.
            wait4(pid, &status, 0, &usage);
            run.Output += "\n[killed: ran past its time]\n";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    close(pipeFds[0]);
    const auto exited = Clock::now();
    run.UserSeconds = Seconds(usage.ru_utime);
    run.SystemSeconds = Seconds(usage.ru_stime);
    run.CpuSeconds = run.UserSeconds + run.SystemSeconds;
    if (run.StartSeconds >= 0)
        run.PlayedSeconds = std::chrono::duration<double>(exited - playingAt).count();
    run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.StartSeconds >= 0;
    return run;
}

void Print(const char* Name, const TRun& Run)
{
    std::printf("%-14s %s\n", Name, Run.Ok ? "ok" : "FAILED");
    std::printf("  spawn to playing     %8.3f s\n", Run.StartSeconds);
    std::printf("  played               %8.1f s\n", Run.PlayedSeconds);
    // CPU time covers the child's whole life, start-up included, and is divided by the time from
    // marker to exit: 1.2 s over 60 s prints 2.00 %.
    std::printf("  CPU user + system    %8.3f s  (%.3f + %.3f), %.2f %% of one core\n", Run.CpuSeconds,
                Run.UserSeconds, Run.SystemSeconds,
                Run.PlayedSeconds > 0 ? 100.0 * Run.CpuSeconds / Run.PlayedSeconds : 0.0);
    std::printf("  peak RSS (VmHWM)     %8.1f MB\n", double(Run.PeakKilobytes) / 1024.0);
    // More than 20 s of play leaves at least 10 s to measure growth over. With 70 s played, 40960
    // kB growing to 41984 kB is 1 MB in (70 - 10) / 60 = 1 minute, printed as +1.00.
    if (Run.RssAt10sKilobytes > 0 && Run.PlayedSeconds > 20)
        std::printf("  RSS after 10 s / end %8.1f / %.1f MB  (%+.2f MB per minute)\n",
                    double(Run.RssAt10sKilobytes) / 1024.0, double(Run.RssAtEndKilobytes) / 1024.0,
                    double(Run.RssAtEndKilobytes - Run.RssAt10sKilobytes) / 1024.0 /
                        ((Run.PlayedSeconds - 10.0) / 60.0));
    if (!Run.Ok)
        std::printf("  output:\n%s\n", Run.Output.c_str());
}

std::string SelfPath()
{
    char path[4096];
    // readlink adds no terminating zero, so the string is built from the returned length. On
    // failure the empty path makes the spawn fail.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, size_t(length)) : std::string();
}

}   // namespace

int main(int argc, char** argv)
{
    // Has to match the argument list given to Measure below, program name included, or the child
    // would run the benchmark instead of playing.
    if (argc == 4 && std::strcmp(argv[1], "--child-player") == 0)
        return RunOurPlayer(QString::fromUtf8(argv[2]), std::atoi(argv[3]));

    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    LocalServer server;
    server.ServeEndlessAudio("/stream", TestAudioLoop(), StreamBytesPerSecond);
    const std::string address = server.URL("/stream").toStdString();
    std::printf("Stream %s, %d bytes/s, %d s per player, null audio output\n\n", address.c_str(),
                StreamBytesPerSecond, seconds);

    // In-process open times first: SetFileName + Play until State is Playing.
    {
        std::setlocale(LC_NUMERIC, "C");
        qputenv("TOLVANE_AUDIO_OUTPUT", "null");
        std::vector<double> times;
        for (int i = 0; i < 5; ++i) {
            TMediaPlayer player;
            const auto start = Clock::now();
            player.SetFileName(QString::fromStdString(address));
            player.Play();
            if (player.State() == TMediaState::Playing)
                times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::sort(times.begin(), times.end());
        // With fewer than five times, index 2 would not be the median and might not exist.
        if (times.size() == 5)
            std::printf("TMediaPlayer SetFileName+Play to Playing, 5 opens: min %.1f ms, median %.1f ms, "
                        "max %.1f ms\n\n",
                        times.front(), times[2], times.back());
        else
            std::printf("TMediaPlayer: only %zu of 5 opens reached Playing\n\n", times.size());
    }

    // Leaves 30 s for start-up and shutdown: 60 s of play is killed only after 90 s.
    const int limit = seconds + 30;
    const TRun ours = Measure({SelfPath(), "--child-player", address, std::to_string(seconds)},
                              PlayingMarkerOurs, limit);
    const TRun mpv = Measure({"/usr/bin/mpv", "--no-config", "--ao=null", "--no-video",
                              "--msg-level=all=no,cplayer=info", "--length=" + std::to_string(seconds),
                              address},
                             PlayingMarkerMpv, limit);
    Print("TMediaPlayer", ours);
    const size_t openAt = ours.Output.find("open_ms=");
    if (openAt != std::string::npos)
        std::printf("  SetFileName+Play     %8.1f ms\n", std::strtod(ours.Output.c_str() + openAt + 8, nullptr));
    Print("mpv command", mpv);
    // Ratios are ours over mpv's, so below 1 favours TMediaPlayer: 0.9 s of CPU against 1.2 s
    // prints 0.75.
    if (ours.Ok && mpv.Ok && mpv.CpuSeconds > 0 && mpv.PeakKilobytes > 0)
        std::printf("\nTMediaPlayer / mpv:  CPU %.2f, peak RSS %.2f, start %.2f\n", ours.CpuSeconds / mpv.CpuSeconds,
                    double(ours.PeakKilobytes) / double(mpv.PeakKilobytes), ours.StartSeconds / mpv.StartSeconds);
    return ours.Ok && mpv.Ok ? 0 : 1;
}
