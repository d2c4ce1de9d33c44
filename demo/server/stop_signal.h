#pragma once

// One flag that every long-running part of the server watches: set once when
// the server is asked to stop (SIGINT, SIGTERM), after which sleeping stream
// senders wake at once and give their connection up.

#include <chrono>
#include <condition_variable>
#include <mutex>

class StopSignal {
public:
    void Raise();
    bool Raised() const;
    // Sleeps for Duration unless the stop is raised first. True when the whole
    // time passed without a stop.
    bool SleepFor(std::chrono::milliseconds Duration) const;

private:
    mutable std::mutex FLock;
    mutable std::condition_variable FWake;
    bool FRaised = false;
};
