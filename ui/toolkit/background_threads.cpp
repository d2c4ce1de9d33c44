#include "ui/toolkit/background_threads.h"

#include "core/app_error.h"
#include "core/log_categories.h"
#include "ui/toolkit/error_report.h"

#include <QMetaObject>

#include <chrono>
#include <condition_variable>

namespace {

// A waiting hand-over looks at its run's token this often; a hand-over that
// completes wakes it at once.
constexpr std::chrono::milliseconds CancelCheckInterval{10};

}   // namespace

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
    entry.Thread = std::thread([this, &entry, token, body = std::move(Body)] {
        TThread thread(token);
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

bool TBackgroundThreads::TThread::HandOver(QObject* Receiver, std::function<void()> Step)
{
    // Shared with the queued call, which may still sit in the event queue after
    // this thread gave up waiting; it then finds the run cancelled and does nothing.
    struct TShared {
        std::mutex Lock;
        std::condition_variable Changed;
        std::function<void()> Step;
        bool Ran = false;
    };
    auto shared = std::make_shared<TShared>();
    shared->Step = std::move(Step);
    if (FToken->Cancelled())
        return false;
    QMetaObject::invokeMethod(
        Receiver,
        [shared, token = FToken] {
            if (token->Cancelled())
                return;
            RunGuarded(shared->Step);
            std::lock_guard lock(shared->Lock);
            shared->Ran = true;
            shared->Changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(shared->Lock);
    while (!shared->Ran && !FToken->Cancelled())
        shared->Changed.wait_for(lock, CancelCheckInterval);
    return shared->Ran;
}
