#include "audio_stream.h"

#include "stop_signal.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace {

using Clock = std::chrono::steady_clock;

// Small enough that the pacing stays smooth, large enough not to wake often.
constexpr std::int64_t ChunkBytes = StreamBytesPerSecond / 10;

class PacedLoop {
public:
    PacedLoop(std::shared_ptr<const std::string> AudioLoop, const StopSignal& Stop)
        : FAudio(std::move(AudioLoop)), FStop(&Stop)
    {
    }

    // One step of the stream, called by the HTTP server on this listener's
    // worker thread until it returns false or a write fails.
    bool operator()(std::size_t, httplib::DataSink& Sink)
    {
        if (FStop->Raised() || FAudio->empty())
            return false;
        const std::int64_t due = BytesDueBy(Clock::now());
        if (FSent >= due) {
            // Wake when the next chunk is due; a stop wakes us earlier.
            const auto wait = std::chrono::milliseconds((FSent + ChunkBytes - due) * 1000 / StreamBytesPerSecond + 1);
            return FStop->SleepFor(wait);
        }
        const std::int64_t left_in_loop = static_cast<std::int64_t>(FAudio->size() - FPosition);
        const auto length = static_cast<std::size_t>(std::min({due - FSent, left_in_loop, 4 * ChunkBytes}));
        if (!Sink.write(FAudio->data() + FPosition, length))
            return false;   // the listener went away
        FSent += static_cast<std::int64_t>(length);
        FPosition = (FPosition + length) % FAudio->size();
        return true;
    }

private:
    std::int64_t BytesDueBy(Clock::time_point Now) const
    {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Now - FStarted).count();
        return std::int64_t{StreamBurstSeconds} * StreamBytesPerSecond + elapsed * StreamBytesPerSecond / 1000;
    }

    std::shared_ptr<const std::string> FAudio;
    const StopSignal* FStop;
    Clock::time_point FStarted = Clock::now();
    std::int64_t FSent = 0;
    std::size_t FPosition = 0;
};

}   // namespace

void StreamEndlessly(httplib::Response& Response, std::shared_ptr<const std::string> AudioLoop,
                     const StopSignal& Stop)
{
    Response.set_header("Cache-Control", "no-cache, no-store");
    Response.set_header("icy-name", "Tolvane Radio (demo)");
    Response.set_header("icy-br", std::to_string(StreamBytesPerSecond * 8 / 1000));
    Response.set_chunked_content_provider("audio/mpeg", PacedLoop(std::move(AudioLoop), Stop));
}
