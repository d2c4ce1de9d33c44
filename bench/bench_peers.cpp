// The player beside the mpv command-line player, both playing the demo
// station's stream: time to audio, CPU while playing, peak and proportional
// memory, and the ratios of ours to mpv. bench/peers.sh builds and runs it.
//
//   bench_peers [SECONDS] [ROUNDS]     play SECONDS a round (default 30), ROUNDS rounds (default 3)
//
// It starts the demo station on a free port, then for each audio output (the
// null output, and a PulseAudio null sink when a PulseAudio server answers)
// runs the two players in turn, one at a time, alternating which goes first.
// Our player is the real program (offscreen window, the whole start-up); its
// debug log says when it requests the configuration and when it plays, and
// mpv says when its audio output is up. Each process is sampled from /proc
// while it plays, then stopped with SIGTERM.
#include "bench/support/child_process.h"
#include "tests/support/demo_station_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace Bench;

namespace {

const char* const NullSinkName = "tolvane_bench_sink";

// ---- one player run ---------------------------------------------------------

struct TPlayerRun {
    bool Ok = false;
    double ToAudio = -1;          // spawn to audio, s
    double RequestToAudio = -1;   // configuration request to audio, s (ours only)
    double CpuPercent = -1;       // of one core, from audio to the end
    long PeakKilobytes = -1;      // VmHWM
    long PssKilobytes = -1;       // median of the samples while playing
    std::string Output;
};

struct TPlayerCommand {
    std::vector<std::string> Arguments;
    std::vector<std::string> Environment;   // NAME=VALUE added to ours
    std::string AudioMarker;
    std::string RequestMarker;              // empty: not measured
};

TPlayerRun RunPlayer(const TPlayerCommand& Command, int PlaySeconds)
{
    TPlayerRun run;
    TChild child;
    if (!child.Start(Command.Arguments, Command.Environment))
        return run;
    const auto spawned = child.Started();
    std::optional<Clock::time_point> requestAt, audioAt, lastSample;
    double cpuAtAudio = 0, cpuAtEnd = 0;
    std::vector<double> pssSamples;
    const auto giveUp = spawned + std::chrono::seconds(PlaySeconds + 60);
    for (;;) {
        const std::string& output = child.Drain();
        const auto now = Clock::now();
        if (!Command.RequestMarker.empty() && !requestAt && output.find(Command.RequestMarker) != std::string::npos)
            requestAt = now;
        if (!audioAt && output.find(Command.AudioMarker) != std::string::npos) {
            audioAt = now;
            cpuAtAudio = CpuSeconds(child.Pid());
        }
        if (child.Exited())
            break;
        if (audioAt) {
            // Memory settles after the first seconds of play; sample it once a second after that.
            if (now - *audioAt >= std::chrono::seconds(std::min(5, PlaySeconds / 2)) &&
                (!lastSample || now - *lastSample >= std::chrono::seconds(1))) {
                pssSamples.push_back(double(PssKilobytes(child.Pid())));
                lastSample = now;
            }
            if (now - *audioAt >= std::chrono::seconds(PlaySeconds)) {
                cpuAtEnd = CpuSeconds(child.Pid());
                run.PeakKilobytes = StatusKilobytes(child.Pid(), "VmHWM:");
                run.CpuPercent = 100.0 * (cpuAtEnd - cpuAtAudio) / SecondsBetween(*audioAt, now);
                break;
            }
        }
        if (now > giveUp)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    child.Stop();
    run.Output = child.Drain();

    if (audioAt) {
        run.ToAudio = SecondsBetween(spawned, *audioAt);
        if (requestAt)
            run.RequestToAudio = SecondsBetween(*requestAt, *audioAt);
    }
    if (!pssSamples.empty())
        run.PssKilobytes = long(Median(pssSamples));
    run.Ok = audioAt && run.CpuPercent >= 0 && run.PeakKilobytes > 0 && run.PssKilobytes > 0 &&
             (Command.RequestMarker.empty() || requestAt);
    return run;
}

struct TSummary {
    int Ok = 0;
    std::vector<double> ToAudio, RequestToAudio, Cpu, PeakMB, PssMiB;
    void Add(const TPlayerRun& Run)
    {
        if (!Run.Ok)
            return;
        ++Ok;
        ToAudio.push_back(Run.ToAudio);
        if (Run.RequestToAudio >= 0)
            RequestToAudio.push_back(Run.RequestToAudio);
        Cpu.push_back(Run.CpuPercent);
        PeakMB.push_back(double(Run.PeakKilobytes) * 1024.0 / 1e6);
        PssMiB.push_back(double(Run.PssKilobytes) / 1024.0);
    }
};

void PrintRow(const std::string& Output, const char* Player, const TSummary& Summary, int Rounds)
{
    char request[32] = "-";
    if (!Summary.RequestToAudio.empty())
        std::snprintf(request, sizeof request, "%.2f s", Median(Summary.RequestToAudio));
    std::printf("| %-6s | %-13s | %d/%d | %6.2f s | %16s | %4.1f %% | %7.1f MB | %6.1f MiB |\n", Output.c_str(),
                Player, Summary.Ok, Rounds, Median(Summary.ToAudio), request, Median(Summary.Cpu),
                Median(Summary.PeakMB), Median(Summary.PssMiB));
}

void PrintRatios(const std::string& Output, const TSummary& Ours, const TSummary& Mpv)
{
    if (Ours.Ok == 0 || Mpv.Ok == 0)
        return;
    const double mpvAudio = Median(Mpv.ToAudio);
    std::printf("| %-6s | %-13s |     | %8.2f | %16.2f | %6.2f | %10.2f | %10.2f |\n", Output.c_str(),
                "ours / mpv", Median(Ours.ToAudio) / mpvAudio,
                Ours.RequestToAudio.empty() ? 0.0 : Median(Ours.RequestToAudio) / mpvAudio,
                Median(Ours.Cpu) / Median(Mpv.Cpu), Median(Ours.PeakMB) / Median(Mpv.PeakMB),
                Median(Ours.PssMiB) / Median(Mpv.PssMiB));
}

}   // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 30;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const char* mpvPath = "/usr/bin/mpv";
    if (access(mpvPath, X_OK) != 0) {
        std::fprintf(stderr, "mpv is missing: apt-get install -y mpv\n");
        return 1;
    }

    DemoStationProcess station;
    if (!station.Listening()) {
        std::fprintf(stderr, "the demo station did not start\n");
        return 1;
    }
    const std::string stream = station.StationURL() + "stream/tolvane.mp3";

    // A PulseAudio null sink when a server answers; the null output always.
    std::vector<std::string> outputs{"null"};
    std::optional<std::string> sinkModule;
    if (Capture("pactl info")) {
        sinkModule = Capture(std::string("pactl load-module module-null-sink sink_name=") + NullSinkName);
        if (sinkModule)
            outputs.emplace_back("pulse");
    }

    std::printf("Demo station %s; %d rounds of %d s of play per player and output; outputs: %s%s\n\n",
                station.StationURL().c_str(), rounds, seconds, outputs.size() > 1 ? "null, pulse null sink" : "null",
                outputs.size() > 1 ? "" : " (no PulseAudio server answered)");
    std::fflush(stdout);

    std::map<std::string, std::pair<TSummary, TSummary>> results;   // output -> (ours, mpv)
    bool allOk = true;
    for (const auto& output : outputs) {
        const bool pulse = output == "pulse";
        TPlayerCommand ours{{TOLVANE_PLAYER},
                            {"TOLVANE_STATION_URL=" + station.StationURL(), "QT_QPA_PLATFORM=offscreen",
                             "TOLVANE_AUDIO_OUTPUT=" + output,
                             "QT_LOGGING_RULES=tolvane.config.debug=true;tolvane.media.debug=true"},
                            "tolvane.media: Playing ",
                            "requesting station configuration"};
        if (pulse)
            ours.Environment.push_back(std::string("PULSE_SINK=") + NullSinkName);
        TPlayerCommand mpv{{mpvPath, "--no-config", "--no-video", "--ao=" + output,
                            "--msg-level=all=no,cplayer=info", stream},
                           {},
                           "AO: ",
                           {}};
        if (pulse)
            mpv.Arguments.insert(mpv.Arguments.begin() + 1, std::string("--audio-device=pulse/") + NullSinkName);

        auto& [oursSummary, mpvSummary] = results[output];
        for (int round = 0; round < rounds; ++round) {
            for (int turn = 0; turn < 2; ++turn) {
                const bool oursNow = (round + turn) % 2 == 0;
                const TPlayerRun run = RunPlayer(oursNow ? ours : mpv, seconds);
                std::printf("round %d, %-5s, %-4s: %s  audio %.2f s  CPU %.1f %%  peak %.1f MB  PSS %.1f MiB\n",
                            round + 1, output.c_str(), oursNow ? "ours" : "mpv", run.Ok ? "ok    " : "FAILED",
                            run.ToAudio, run.CpuPercent, double(run.PeakKilobytes) * 1024.0 / 1e6,
                            double(run.PssKilobytes) / 1024.0);
                if (!run.Ok) {
                    allOk = false;
                    std::printf("%s\n", run.Output.substr(0, 4000).c_str());
                }
                std::fflush(stdout);
                (oursNow ? oursSummary : mpvSummary).Add(run);
            }
        }
    }

    if (sinkModule)
        Capture("pactl unload-module " + *sinkModule);
    station.Stop(std::chrono::seconds(10));

    std::printf("\nMedians (time to audio from the process start; ours also from the configuration request;\n"
                "CPU while playing, in %% of one core; peak RSS = VmHWM; PSS while playing, smaps_rollup):\n\n");
    std::printf("| output | player        | ok  | to audio | request to audio | CPU    | peak RSS   | PSS        |\n");
    std::printf("|--------|---------------|-----|----------|------------------|--------|------------|------------|\n");
    for (const auto& output : outputs) {
        const auto& [oursSummary, mpvSummary] = results[output];
        PrintRow(output, "this player", oursSummary, rounds);
        PrintRow(output, "mpv", mpvSummary, rounds);
        PrintRatios(output, oursSummary, mpvSummary);
    }
    std::printf("\n(ratio \"request to audio\" is ours from the configuration request over mpv's from its start)\n");
    return allOk ? 0 : 1;
}
