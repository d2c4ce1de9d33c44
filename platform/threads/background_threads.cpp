#include "platform/threads/background_threads.h"

#include "core/app_error.h"
#include "core/log_categories.h"

#include <QPointer>
#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>

namespace {

// A waiting hand-over looks at its run's token this often; a hand-over that
// completes wakes it at once.
constexpr std::chrono::milliseconds CancelCheckInterval{10};

}   // namespace

// One hand-over, shared by the run's thread and the UI thread; Lock guards
// every field.
struct TBackgroundThreads::THandOver {
    std::mutex Lock;
    std::condition_variable Changed;
    std::function<void()> Step;
    TCancelToken Token;
    bool Ran = false;
};

// Lives on the UI thread and runs the steps handed to it there. A run's
// thread queues its hand-over under a lock of ours and wakes the UI thread
// through an eventfd that the UI thread's event loop watches: nothing made
// on the run's thread reaches the UI thread through Qt's event queue, whose
// locks neither a reader of this code nor the thread sanitizer can see (and
// whose events the application's event filters read before any receiver).
class TBackgroundThreads::TStepRunner final : public QObject {
public:
    explicit TStepRunner(TStepGuard Guard)
        : FGuard(Guard ? std::move(Guard) : TStepGuard(&RunLogged)), FWake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    {
        if (FWake.Descriptor < 0)
            throw EAppError(QStringLiteral("No background threads: no eventfd (%1)").arg(qt_error_string(errno)));
        FNotifier = std::make_unique<QSocketNotifier>(FWake.Descriptor, QSocketNotifier::Read);
        connect(FNotifier.get(), &QSocketNotifier::activated, this, &TStepRunner::RunHandedSteps);
    }

    // On a run's thread.
    void Hand(std::shared_ptr<THandOver> HandOver)
    {
        {
            std::lock_guard lock(FQueueLock);
            FQueue.push_back(std::move(HandOver));
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(FWake.Descriptor, &one, sizeof one);
    }

private:
    void RunHandedSteps()
    {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(FWake.Descriptor, &count, sizeof count);
        // A step may take the set (and this object) away with it.
        const QPointer<TStepRunner> alive(this);
        while (alive) {
            std::shared_ptr<THandOver> next;
            {
                std::lock_guard lock(FQueueLock);
                if (FQueue.empty())
                    return;
                next = std::move(FQueue.front());
                FQueue.pop_front();
            }
            Run(*next);
        }
    }

    // The guard of a set made without one.
    static void RunLogged(const std::function<void()>& Step)
    {
        try {
            Step();
        } catch (const std::exception& error) {
            qCWarning(LogUi) << "A step handed to the UI thread ended with an error:" << MessageOf(error);
        } catch (...) {
            qCWarning(LogUi) << "A step handed to the UI thread ended with an unknown error";
        }
    }

    void Run(THandOver& HandOver)
    {
        std::function<void()> step;
        {
            std::lock_guard lock(HandOver.Lock);
            if (HandOver.Token->Cancelled())
                return;
            step = std::move(HandOver.Step);
        }
        FGuard(step);
        // What the step held goes here, on the UI thread that used it.
        step = nullptr;
        std::lock_guard lock(HandOver.Lock);
        HandOver.Ran = true;
        HandOver.Changed.notify_all();
    }

    struct TDescriptor {
        explicit TDescriptor(int Value) : Descriptor(Value) {}
        ~TDescriptor()
        {
            if (Descriptor >= 0)
                ::close(Descriptor);
        }
        TDescriptor(const TDescriptor&) = delete;
        TDescriptor& operator=(const TDescriptor&) = delete;
        int Descriptor;
    };
    TStepGuard FGuard;
    TDescriptor FWake;                              // closed after the notifier that watches it
    std::unique_ptr<QSocketNotifier> FNotifier;
    std::mutex FQueueLock;
    std::deque<std::shared_ptr<THandOver>> FQueue;   // what is left goes, unrun, with this object
};

TBackgroundThreads::TBackgroundThreads(TStepGuard Guard)
    : FStepRunner(std::make_unique<TStepRunner>(std::move(Guard)))
{
}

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
    // The hand-over may still sit in the queue after this thread gave up
    // waiting; its step then finds the run cancelled and does nothing.
    auto handOver = std::make_shared<THandOver>();
    handOver->Step = std::move(Step);
    handOver->Token = FToken;
    FStepRunner->Hand(handOver);
    std::unique_lock lock(handOver->Lock);
    while (!handOver->Ran && !FToken->Cancelled())
        handOver->Changed.wait_for(lock, CancelCheckInterval);
    return handOver->Ran;
}
