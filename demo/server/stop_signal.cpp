/*
 * Keeps one flag under a mutex and wakes sleepers through a condition variable; no member lowers
 * the flag again.
 */
#include "stop_signal.h"

void StopSignal::Raise()
{
    {
        std::lock_guard lock(FLock);
        FRaised = true;
    }
    FWake.notify_all();
}

bool StopSignal::Raised() const
{
    std::lock_guard lock(FLock);
    return FRaised;
}

bool StopSignal::SleepFor(std::chrono::milliseconds Duration) const
{
    std::unique_lock lock(FLock);
    // The predicate is tested before waiting, so a stop raised earlier returns false without any
    // sleep.
    return !FWake.wait_for(lock, Duration, [this] { return FRaised; });
}
