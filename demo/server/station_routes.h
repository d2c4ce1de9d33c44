#pragma once

// What the demo station answers: the live documents made in code (now playing,
// the stream) and every other document and picture from the station's folders.
// Anything else is 404.

#include <filesystem>
#include <memory>
#include <string>

namespace httplib {
class Server;
}
class StopSignal;

struct StationSetup {
    std::filesystem::path Root;   // the demo folder: station/, announce-update/, audio/
    std::string StationURL;       // "http://127.0.0.1:PORT/", as the station's documents name it
    bool AnnounceUpdate = false;
    std::shared_ptr<const std::string> AudioLoop;
};

inline constexpr const char* StreamPath = "/stream/tolvane.mp3";
inline constexpr const char* NowPlayingPath = "/livedata/nowplaying.xml";

// Handlers run on the server's worker threads; Stop must outlive the server.
void InstallStationRoutes(httplib::Server& Server, const StationSetup& Setup, const StopSignal& Stop);
