#include "ui/toolkit/background_threads.h"

#include "core/app_error.h"
#include "core/log_categories.h"
#include "ui/toolkit/error_report.h"

#include <QCoreApplication>
#include <QEvent>

#include <chrono>
#include <condition_variable>

namespace {

// A waiting hand-over looks at its run's token this often; a hand-over that
// completes wakes it at once.
constexpr std::chrono::milliseconds CancelCheckInterval{10};

// One hand-over, shared by the run's thread and the UI thread. Lock guards
// every field, and the event that carries it is made while the run's thread
// holds Lock: the UI thread takes Lock before it looks at either, so all it
// reads was published through a lock of ours. Qt's event queue carries the
// event between the threads too, but its locks are no synchronisation a
// reader of our code (or the thread sanitizer) can see.
struct THandOver {
    std::mutex Lock;
    std::condition_variable Changed;
    std::function<void()> Step;
    TCancelToken Token;
    bool Ran = false;
};

class THandOverEvent final : public QEvent {
public:
    static QEvent::Type Kind()
    {
        static const auto kind = QEvent::Type(QEvent::registerEventType());
        return kind;
    }
    explicit THandOverEvent(std::shared_ptr<THandOver> HandOver) : QEvent(Kind()), FHandOver(std::move(HandOver)) {}
    // Freed on the UI thread: after its step has run, or unrun when the set
    // goes with the event still queued.
    ~THandOverEvent() override
    {
        std::lock_guard lock(FHandOver->Lock);
    }
    const std::shared_ptr<THandOver>& HandOver() const { return FHandOver; }

private:
    std::shared_ptr<THandOver> FHandOver;
};

// Lives on the UI thread and runs the steps handed to it there.
class TStepRunner final : public QObject {
public:
    bool event(QEvent* Event) override
    {
        if (Event->type() != THandOverEvent::Kind())
            return QObject::event(Event);
        Run(*static_cast<THandOverEvent*>(Event)->HandOver());
        return true;
    }

private:
    static void Run(THandOver& HandOver)
    {
        std::function<void()> step;
        {
            std::lock_guard lock(HandOver.Lock);
            if (HandOver.Token->Cancelled())
                return;
            step = std::move(HandOver.Step);
        }
        RunGuarded(step);
        // What the step held goes here, on the UI thread that used it.
        step = nullptr;
        std::lock_guard lock(HandOver.Lock);
        HandOver.Ran = true;
        HandOver.Changed.notify_all();
    }
};

}   // namespace

TBackgroundThreads::TBackgroundThreads() : FStepRunner(std::make_unique<TStepRunner>()) {}

TBackgroundThreads::~TBackgroundThreads()
{
    Shutdown();
}

TCancelToken TBackgroundThreads::Start(std::function<void(TThread& Thread)> Body)
{
    auto token = std::make_shared<TCancellation>();
    std::lock_guard lock(FLock);
    ReapFinished();
    if (FShutDown) {
        token->Cancel();
        return token;
    }
    FThreads.emplace_back();
    TEntry& entry = FThreads.back();
    entry.Token = token;
    entry.Thread = std::thread([this, &entry, token, runner = FStepRunner.get(), body = std::move(Body)] {
        TThread thread(token, runner);
        try {
            body(thread);
        } catch (const std::exception& error) {
            // The run's own code decides what the window hears of a failure;
            // what escapes it ends the thread and is kept in the log.
            qCWarning(LogUi) << "A background thread ended with an error:" << MessageOf(error);
        } catch (...) {
            qCWarning(LogUi) << "A background thread ended with an unknown error";
        }
        std::lock_guard lock(FLock);
        entry.Done = true;
    });
    return token;
}

void TBackgroundThreads::ReapFinished()
{
    for (auto entry = FThreads.begin(); entry != FThreads.end();) {
        if (entry->Done) {
            entry->Thread.join();
            entry = FThreads.erase(entry);
        } else {
            ++entry;
        }
    }
}

int TBackgroundThreads::Running() const
{
    std::lock_guard lock(FLock);
    int running = 0;
    for (const TEntry& entry : FThreads)
        running += entry.Done ? 0 : 1;
    return running;
}

int TBackgroundThreads::Active() const
{
    std::lock_guard lock(FLock);
    int active = 0;
    for (const TEntry& entry : FThreads)
        active += entry.Done || entry.Token->Cancelled() ? 0 : 1;
    return active;
}

void TBackgroundThreads::CancelAll()
{
    std::list<TCancelToken> tokens;
    {
        std::lock_guard lock(FLock);
        for (const TEntry& entry : FThreads)
            tokens.push_back(entry.Token);
    }
    // Outside the lock: a token's wake-ups may take locks of their own.
    for (const TCancelToken& token : tokens)
        token->Cancel();
}

void TBackgroundThreads::CancelAndJoin()
{
    CancelAll();
    std::list<TEntry> threads;
    {
        std::lock_guard lock(FLock);
        threads.swap(FThreads);
    }
    for (TEntry& entry : threads)
        entry.Thread.join();
}

void TBackgroundThreads::Shutdown()
{
    {
        std::lock_guard lock(FLock);
        FShutDown = true;
    }
    CancelAndJoin();
}

bool TBackgroundThreads::TThread::HandOver(std::function<void()> Step)
{
    if (FToken->Cancelled())
        return false;
    // The event may still sit in the queue after this thread gave up waiting;
    // the step then finds the run cancelled and does nothing.
    auto handOver = std::make_shared<THandOver>();
    THandOverEvent* event = nullptr;
    {
        std::lock_guard lock(handOver->Lock);
        handOver->Step = std::move(Step);
        handOver->Token = FToken;
        event = new THandOverEvent(handOver);
    }
    // Posted outside the lock: Qt frees an event it cannot deliver at once,
    // and the event's end takes the lock. The queue owns the event from here.
    QCoreApplication::postEvent(FStepRunner, event);
    std::unique_lock lock(handOver->Lock);
    while (!handOver->Ran && !FToken->Cancelled())
        handOver->Changed.wait_for(lock, CancelCheckInterval);
    return handOver->Ran;
}
