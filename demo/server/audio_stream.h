#pragma once

// The station's live stream: one audio loop repeated for ever, sent the way an
// internet radio server sends it: a short burst so the listener's buffer fills
// at once, then no faster than the audio plays. Every listener gets a stream of
// its own from the start of the loop; it ends when the listener goes away or
// the server stops.

#include <memory>
#include <string>

namespace httplib {
struct Response;
}
class StopSignal;

// The loop is a 96 kbit/s constant-bitrate MP3 (demo/audio/make-loop.sh).
inline constexpr int StreamBytesPerSecond = 12000;
inline constexpr int StreamBurstSeconds = 2;

void StreamEndlessly(httplib::Response& Response, std::shared_ptr<const std::string> AudioLoop,
                     const StopSignal& Stop);
