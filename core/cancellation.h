#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

// A request to give up, made on one thread and seen by another: the token of
// one run of work (one stream start, one loader run, one fetch). Whoever waits
// on something slow registers a wake-up, so that a cancel ends the wait at
// once instead of at its next time-out.
//
// Cancelling is final for this token only; the next run gets a fresh one.
// Every member is safe to call from any thread.
class TCancellation {
public:
    using TWakeUp = std::function<void()>;

    TCancellation() = default;
    TCancellation(const TCancellation&) = delete;
    TCancellation& operator=(const TCancellation&) = delete;

    // Marks the run cancelled and runs every registered wake-up once, on the
    // calling thread. Later calls do nothing.
    void Cancel();
    bool Cancelled() const { return FCancelled.load(); }

    // Keeps a wake-up registered while it lives. A wake-up registered on a
    // token already cancelled runs at once, on the registering thread.
    // The token must outlive the registration.
    class TRegistration {
    public:
        TRegistration(TCancellation& Token, TWakeUp WakeUp);
        ~TRegistration();
        TRegistration(const TRegistration&) = delete;
        TRegistration& operator=(const TRegistration&) = delete;

    private:
        TCancellation& FToken;
        std::list<TWakeUp>::iterator FEntry;
        bool FRegistered = false;
    };

private:
    std::atomic<bool> FCancelled{false};
    // Held while a wake-up runs, so a registration that ends meanwhile waits
    // for it: a wake-up never runs after its registration has gone.
    std::mutex FLock;
    std::list<TWakeUp> FWakeUps;
};

using TCancelToken = std::shared_ptr<TCancellation>;
