// Outages the listener hears: our TMediaPlayer beside Debian's mpv command on
// the same endless 96 kbit/s MP3 stream from 127.0.0.1, both playing at once
// into the null audio output, while the server goes away for a while.
//
//   bench_outage [OUTAGE_SECONDS...]     default: 1 5
//
// A third player, mpv with libavformat's reconnect options (delays 0, 1, 3, 7 s),
// shows what those options alone would give.
//
// For each outage: the players play for 5 s, the server stops (connections
// refused), comes back after the outage, and both are watched for 15 s more.
// Each player's position comes from its back end (our PlayedAudio, mpv's
// playback-time over its JSON IPC socket), sampled every 50 ms against the
// clock: when the audio stopped after the cut, whether and when it came back,
// and the silence in between.
#include "platform/media/media_player.h"
#include "tests/support/local_server.h"

#include <QByteArray>
#include <QString>

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int StreamBytesPerSecond = 12000;

double SecondsBetween(Clock::time_point From, Clock::time_point To)
{
    return std::chrono::duration<double>(To - From).count();
}

// The mpv command, playing Address, answering get_property on an IPC socket.
class TMpvCommand {
public:
    TMpvCommand(const std::string& Address, const std::string& Name, const std::string& Extra = {})
    {
        FSocketPath = "/tmp/bench-outage-" + Name + "-" + std::to_string(getpid()) + ".sock";
        unlink(FSocketPath.c_str());
        std::vector<std::string> arguments = {"/usr/bin/mpv", "--no-config", "--ao=null", "--no-video",
                                              "--really-quiet", "--input-ipc-server=" + FSocketPath};
        if (!Extra.empty())
            arguments.push_back(Extra);
        arguments.push_back(Address);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&FPid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            FPid = 0;
    }
    ~TMpvCommand()
    {
        if (FSocket >= 0)
            close(FSocket);
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
        }
        unlink(FSocketPath.c_str());
    }
    TMpvCommand(const TMpvCommand&) = delete;
    TMpvCommand& operator=(const TMpvCommand&) = delete;

    bool Running()
    {
        if (FPid <= 0)
            return false;
        if (waitpid(FPid, nullptr, WNOHANG) == FPid)
            FPid = 0;
        return FPid > 0;
    }

    // Seconds played, or nothing while mpv has no answer (starting, ended, gone).
    std::optional<double> PlaybackTime()
    {
        if (FSocket < 0 && !Connect())
            return std::nullopt;
        const std::string request = "{\"command\":[\"get_property\",\"playback-time\"],\"request_id\":7}\n";
        if (send(FSocket, request.data(), request.size(), MSG_NOSIGNAL) < 0)
            return Drop();
        // Events come on the same socket: read lines until the answer.
        const auto deadline = Clock::now() + std::chrono::milliseconds(500);
        while (Clock::now() < deadline) {
            const size_t newline = FBuffer.find('\n');
            if (newline == std::string::npos) {
                char chunk[4096];
                const ssize_t got = recv(FSocket, chunk, sizeof chunk, 0);
                if (got <= 0)
                    return Drop();
                FBuffer.append(chunk, size_t(got));
                continue;
            }
            const std::string line = FBuffer.substr(0, newline);
            FBuffer.erase(0, newline + 1);
            if (line.find("\"request_id\":7") == std::string::npos)
                continue;
            const size_t data = line.find("\"data\":");
            if (data == std::string::npos || line.find("\"error\":\"success\"") == std::string::npos)
                return std::nullopt;
            return std::strtod(line.c_str() + data + 7, nullptr);
        }
        return std::nullopt;
    }

private:
    bool Connect()
    {
        FSocket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, FSocketPath.c_str(), sizeof address.sun_path - 1);
        timeval timeout{0, 300000};
        setsockopt(FSocket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        if (connect(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(FSocket);
            FSocket = -1;
            return false;
        }
        return true;
    }
    std::optional<double> Drop()
    {
        close(FSocket);
        FSocket = -1;
        FBuffer.clear();
        return std::nullopt;
    }

    pid_t FPid = 0;
    std::string FSocketPath;
    int FSocket = -1;
    std::string FBuffer;
};

// One player's position over time, and what it tells about the outage.
struct TTrack {
    double Position = -1;           // last known position, s
    std::optional<double> StoppedAt;  // s after the cut when the position last moved before a silence
    std::optional<double> ResumedAt;  // s after the cut when it moved again
    Clock::time_point LastMove;
    bool Moving = true;

    void Sample(std::optional<double> Now, Clock::time_point Cut, bool AfterCut)
    {
        const auto now = Clock::now();
        const bool moved = Now && *Now > Position + 0.001;
        if (Now)
            Position = std::max(Position, *Now);
        if (moved) {
            if (!Moving && AfterCut && StoppedAt && !ResumedAt)
                ResumedAt = SecondsBetween(Cut, now);
            LastMove = now;
            Moving = true;
        } else if (Moving && now - LastMove > std::chrono::milliseconds(400)) {
            // Silent for longer than a sampling hiccup.
            Moving = false;
            if (AfterCut && !StoppedAt)
                StoppedAt = SecondsBetween(Cut, LastMove);
        }
    }
};

void PrintRow(const char* Player, int OutageSeconds, const TTrack& Track)
{
    std::printf("| %-20s | %d s | ", Player, OutageSeconds);
    if (!Track.StoppedAt) {
        std::printf("never stopped | - | yes |\n");
        return;
    }
    std::printf("%.1f s | ", *Track.StoppedAt);
    if (Track.ResumedAt)
        std::printf("%.1f s | yes, %.1f s after the server |\n", *Track.ResumedAt - *Track.StoppedAt,
                    *Track.ResumedAt - OutageSeconds);
    else
        std::printf("until the end (%s) | no |\n", "15 s watched");
}

void RunOutage(int OutageSeconds)
{
    LocalServer server;
    server.ServeEndlessAudio("/stream", TestAudioLoop(), StreamBytesPerSecond);
    const QString address = server.URL("/stream");

    TMediaPlayer ours;
    ours.SetFileName(address);
    ours.Play();
    TMpvCommand mpv(address.toStdString(), "mpv");
    // libavformat's own reconnection alone, as a player could configure it.
    TMpvCommand mpvReconnect(address.toStdString(), "mpv-reconnect",
                             "--stream-lavf-o=reconnect=1,reconnect_streamed=1,reconnect_at_eof=1,"
                             "reconnect_on_network_error=1,reconnect_delay_max=10");
    if (ours.State() != TMediaState::Playing)
        std::printf("TMediaPlayer did not start\n");

    TTrack ourTrack;
    TTrack mpvTrack;
    TTrack mpvReconnectTrack;
    const auto start = Clock::now();
    auto cut = start + std::chrono::seconds(5);
    const auto back = cut + std::chrono::seconds(OutageSeconds);
    const auto end = back + std::chrono::seconds(15);
    bool cutDone = false;
    bool backDone = false;
    ourTrack.LastMove = mpvTrack.LastMove = mpvReconnectTrack.LastMove = start;
    while (Clock::now() < end) {
        const auto now = Clock::now();
        if (!cutDone && now >= cut) {
            server.Stop();
            cut = Clock::now();
            cutDone = true;
        }
        if (cutDone && !backDone && now >= back) {
            server.Restart();
            backDone = true;
        }
        ourTrack.Sample(std::chrono::duration<double>(ours.PlayedAudio()).count(), cut, cutDone);
        mpvTrack.Sample(mpv.Running() ? mpv.PlaybackTime() : std::nullopt, cut, cutDone);
        mpvReconnectTrack.Sample(mpvReconnect.Running() ? mpvReconnect.PlaybackTime() : std::nullopt, cut,
                                 cutDone);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    PrintRow("TMediaPlayer", OutageSeconds, ourTrack);
    PrintRow("mpv command", OutageSeconds, mpvTrack);
    PrintRow("mpv + lavf reconnect", OutageSeconds, mpvReconnectTrack);
}

}   // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_NUMERIC, "C");   // libmpv's requirement
    if (qEnvironmentVariableIsEmpty("TOLVANE_AUDIO_OUTPUT"))
        qputenv("TOLVANE_AUDIO_OUTPUT", "null");
    std::vector<int> outages;
    for (int i = 1; i < argc; ++i)
        outages.push_back(std::max(0, std::atoi(argv[i])));
    if (outages.empty())
        outages = {1, 5};
    std::printf("Endless MP3 stream at %d bytes/s (2 s burst), refused for the outage, then back.\n\n",
                StreamBytesPerSecond);
    std::printf("| player | outage | audio stops after the cut | silence | came back |\n|---|---|---|---|---|\n");
    for (const int outage : outages)
        RunOutage(outage);
    return 0;
}
