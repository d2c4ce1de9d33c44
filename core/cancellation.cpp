#include "core/cancellation.h"

void TCancellation::Cancel()
{
    std::lock_guard lock(FLock);
    if (FCancelled.exchange(true))
        return;
    for (const TWakeUp& wakeUp : FWakeUps)
        wakeUp();
}

TCancellation::TRegistration::TRegistration(TCancellation& Token, TWakeUp WakeUp) : FToken(Token)
{
    std::unique_lock lock(Token.FLock);
    if (Token.FCancelled.load()) {
        lock.unlock();
        WakeUp();
        return;
    }
    FEntry = Token.FWakeUps.insert(Token.FWakeUps.end(), std::move(WakeUp));
    FRegistered = true;
}

TCancellation::TRegistration::~TRegistration()
{
    if (!FRegistered)
        return;
    std::lock_guard lock(FToken.FLock);
    FToken.FWakeUps.erase(FEntry);
}
