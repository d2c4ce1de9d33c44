#pragma once

#include "core/cancellation.h"

#include <QObject>

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

// Short-lived background threads of a window, each running one procedure (one
// run) and ending by itself, that hand their results to the UI thread
// synchronously: the background thread waits until the handed step has run.
// The set belongs to the UI thread: it is made, used and freed there, and its
// steps run there, each through the set's step guard (the window's error
// report, so a step that throws is reported as any handler's error is).
//
// Each run has its own cancellation token. Cancelling a run releases its
// waiting hand-over at once and drops every step it has not yet run, also one
// already queued; HTTP requests made with the token end within milliseconds.
// Cancelling a run never affects a later one. The window shuts the whole set
// down when it goes: every run is cancelled and waited for, so no thread
// outlives the controls it reports to, and no new run starts.
class TBackgroundThreads {
    class TStepRunner;
    struct THandOver;

public:
    class TThread {
    public:
        // Runs Step on the UI thread and waits until it has run. False when
        // the run was cancelled first: the step did not run. The step and what
        // it holds are freed on the UI thread once it has run.
        bool HandOver(std::function<void()> Step);
        bool Cancelled() const { return FToken->Cancelled(); }
        // For the waits of this run (HTTP requests), so a cancel ends them.
        const TCancelToken& Cancellation() const { return FToken; }

    private:
        friend class TBackgroundThreads;
        TThread(TCancelToken Token, TStepRunner* StepRunner) : FToken(std::move(Token)), FStepRunner(StepRunner) {}
        TCancelToken FToken;
        TStepRunner* FStepRunner;
    };

    // Runs one handed step and deals with whatever it throws.
    using TStepGuard = std::function<void(const std::function<void()>& Step)>;
    // Without a guard a step that throws is logged and the program goes on.
    explicit TBackgroundThreads(TStepGuard Guard = {});
    ~TBackgroundThreads();
    TBackgroundThreads(const TBackgroundThreads&) = delete;
    TBackgroundThreads& operator=(const TBackgroundThreads&) = delete;

    // Starts a thread running Body and returns the run's token: cancel it to
    // end this run alone. Threads that have ended are reaped here. After
    // Shutdown nothing starts and the token comes back cancelled.
    // An exception that escapes Body ends the thread and is logged.
    TCancelToken Start(std::function<void(TThread& Thread)> Body);
    // Cancels every run under way; later starts run as usual.
    void CancelAll();
    // Cancels every run under way and waits for their threads to end.
    void CancelAndJoin();
    // CancelAndJoin, and refuses every later start: the owner is going.
    void Shutdown();
    // Threads started and not yet ended.
    int Running() const;
    // Of those, the runs not cancelled: the ones whose outcome still counts.
    int Active() const;

private:
    struct TEntry {
        std::thread Thread;
        TCancelToken Token;
        bool Done = false;
    };
    void ReapFinished();

    mutable std::mutex FLock;
    bool FShutDown = false;
    std::list<TEntry> FThreads;
    // On the UI thread: receives the hand-overs and runs their steps. Freed
    // after the threads have ended, with any hand-over still queued for it.
    std::unique_ptr<TStepRunner> FStepRunner;
};
