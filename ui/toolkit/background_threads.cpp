#include "ui/toolkit/background_threads.h"

#include "core/app_error.h"
#include "core/log_categories.h"
#include "ui/toolkit/error_report.h"

#include <QMetaObject>

TBackgroundThreads::~TBackgroundThreads()
{
    CancelAndJoin();
}

void TBackgroundThreads::Start(std::function<void(TThread& Thread)> Body)
{
    std::lock_guard lock(FLock);
    ReapFinished();
    if (FCancelled)
        return;
    FThreads.emplace_back();
    TEntry& entry = FThreads.back();
    entry.Thread = std::thread([this, &entry, body = std::move(Body)] {
        TThread thread(*this);
        try {
            body(thread);
        } catch (const std::exception& error) {
            // A failure on a background thread ends that thread without a result.
            qCWarning(LogUi).noquote() << "A background thread ended with an error:" << MessageOf(error);
        } catch (...) {
            qCWarning(LogUi) << "A background thread ended with an unknown exception";
        }
        std::lock_guard lock(FLock);
        entry.Done = true;
        FChanged.notify_all();
    });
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

void TBackgroundThreads::CancelAndJoin()
{
    std::list<TEntry> threads;
    {
        std::lock_guard lock(FLock);
        FCancelled = true;
        FChanged.notify_all();
        threads.swap(FThreads);
    }
    for (TEntry& entry : threads)
        entry.Thread.join();
}

bool TBackgroundThreads::TThread::Cancelled() const
{
    std::lock_guard lock(FOwner.FLock);
    return FOwner.FCancelled;
}

bool TBackgroundThreads::TThread::HandOver(QObject* Receiver, std::function<void()> Step)
{
    // The step and its completion flag are shared with the queued call, which
    // may still sit in the event queue after this thread gave up waiting.
    struct TShared {
        std::function<void()> Step;
        bool Ran = false;
    };
    auto shared = std::make_shared<TShared>();
    shared->Step = std::move(Step);
    TBackgroundThreads& owner = FOwner;
    {
        std::lock_guard lock(owner.FLock);
        if (owner.FCancelled)
            return false;
    }
    QMetaObject::invokeMethod(
        Receiver,
        [shared, &owner] {
            {
                std::lock_guard lock(owner.FLock);
                if (owner.FCancelled)
                    return;
            }
            RunGuarded(shared->Step);
            std::lock_guard lock(owner.FLock);
            shared->Ran = true;
            owner.FChanged.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(owner.FLock);
    owner.FChanged.wait(lock, [&] { return shared->Ran || owner.FCancelled; });
    return shared->Ran;
}
