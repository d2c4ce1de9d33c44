#pragma once

#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

// Short-lived background threads of a window, each running one procedure and
// ending by itself, that hand their results to the UI thread synchronously:
// the background thread waits until the handed step has run there.
//
// The window cancels them when it goes: a thread waiting on a hand-over is
// released at once (its step is dropped), and the window waits for every
// thread to end, so no thread outlives the controls it reports to.
class TBackgroundThreads {
public:
    class TThread {
    public:
        // Runs Step on Receiver's (UI) thread and waits until it has run.
        // False when the owner was cancelled first: the step did not run.
        bool HandOver(QObject* Receiver, std::function<void()> Step);
        bool Cancelled() const;

    private:
        friend class TBackgroundThreads;
        explicit TThread(TBackgroundThreads& Owner) : FOwner(Owner) {}
        TBackgroundThreads& FOwner;
    };

    TBackgroundThreads() = default;
    ~TBackgroundThreads();
    TBackgroundThreads(const TBackgroundThreads&) = delete;
    TBackgroundThreads& operator=(const TBackgroundThreads&) = delete;

    // Starts a thread running Body. Threads that have ended are reaped here.
    void Start(std::function<void(TThread& Thread)> Body);
    // Releases every waiting hand-over, refuses new ones, and waits for all threads to end.
    void CancelAndJoin();
    // Threads started and not yet ended.
    int Running() const;

private:
    struct TEntry {
        std::thread Thread;
        bool Done = false;
    };
    void ReapFinished();

    mutable std::mutex FLock;
    std::condition_variable FChanged;
    bool FCancelled = false;
    std::list<TEntry> FThreads;
};
