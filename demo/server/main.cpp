// demo-station: serves a complete Tolvane Radio station on 127.0.0.1 so the
// player can be run and tested without the real station's server.

#include "command_line.h"
#include "station_routes.h"
#include "stop_signal.h"

#include <httplib.h>

#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>

namespace {

// Each listener of the stream holds a worker for as long as it listens.
constexpr std::size_t WorkerThreads = 16;

std::shared_ptr<const std::string> LoadAudioLoop(const std::filesystem::path& File)
{
    std::ifstream in(File, std::ios::binary);
    if (!in)
        return nullptr;
    return std::make_shared<const std::string>(std::istreambuf_iterator<char>(in),
                                               std::istreambuf_iterator<char>());
}

sigset_t StopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

}   // namespace

int main(int ArgumentCount, char** Arguments)
{
    std::string error;
    bool showHelp = false;
    const auto options = ParseCommandLine(ArgumentCount, Arguments, error, showHelp);
    if (!options) {
        (showHelp ? std::cout : std::cerr) << (showHelp ? "" : "demo-station: " + error + "\n") << UsageText();
        return showHelp ? 0 : 2;
    }

    const auto audio = LoadAudioLoop(options->Root / "audio" / "tolvane-loop.mp3");
    if (!audio || audio->empty() || !std::filesystem::is_directory(options->Root / "station")) {
        std::cerr << "demo-station: no station under " << options->Root << " (expected station/ and audio/tolvane-loop.mp3)\n";
        return 2;
    }

    // Block the stop signals before any thread starts, so every thread inherits
    // the mask and only the waiter below receives them. A vanished listener
    // must not kill the server either.
    const sigset_t stopSignals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    httplib::Server server;
    // httplib takes ownership of the queue it is given.
    server.new_task_queue = [] { return new httplib::ThreadPool(WorkerThreads); };
    server.set_keep_alive_timeout(2);   // an idle connection delays a stop by at most this
    server.set_read_timeout(5, 0);
    server.set_write_timeout(5, 0);
    // Only SO_REUSEADDR: httplib's default also sets SO_REUSEPORT, which would let
    // a second server share a busy port instead of failing, and the run script
    // relies on that failure to fall back to a free port.
    server.set_socket_options([](socket_t Socket) {
        const int on = 1;
        setsockopt(Socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });

    int port = options->Port;
    if (port == 0) {
        port = server.bind_to_any_port("127.0.0.1");
    } else if (!server.bind_to_port("127.0.0.1", port)) {
        port = -1;
    }
    if (port <= 0) {
        std::cerr << "demo-station: cannot listen on 127.0.0.1:" << options->Port << " (is the port in use?)\n";
        return 1;
    }

    StationSetup setup;
    setup.Root = options->Root;
    setup.StationURL = "http://127.0.0.1:" + std::to_string(port) + "/";
    setup.AnnounceUpdate = options->AnnounceUpdate;
    setup.AudioLoop = audio;
    StopSignal stop;
    InstallStationRoutes(server, setup, stop);

    // Waits for SIGINT or SIGTERM, then stops the server. stop() does nothing
    // until the listening loop runs, so it is repeated until that loop has ended.
    std::atomic<bool> listenEnded{false};
    std::thread stopper([&] {
        int received = 0;
        sigwait(&stopSignals, &received);
        stop.Raise();
        while (!listenEnded) {
            server.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    // The socket listens already (bind does that), so scripts may connect as soon as they read this.
    std::cout << "listening on " << setup.StationURL << std::endl;
    const bool listenedCleanly = server.listen_after_bind();
    listenEnded = true;
    if (!stop.Raised())
        pthread_kill(stopper.native_handle(), SIGTERM);   // wakes the waiter when listening failed by itself
    stopper.join();
    return listenedCleanly || stop.Raised() ? 0 : 1;
}
