// Background runs and their hand-overs: a cancelled run hands nothing over
// and stops waiting at once, without touching later runs; an exception ends
// only its own thread.
#include "platform/threads/background_threads.h"
#include "tests/support/sanitizer_build.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

TEST(BackgroundThreads, CancellingOneRunLeavesLaterRunsAlone)
{
    TBackgroundThreads threads;
    std::atomic<int> stepsRun{0};
    std::atomic<int> handOverResult{-1};

    // A run whose hand-over waits, because the UI thread does not turn its
    // event loop until after the cancel.
    const TCancelToken first = threads.Start([&](TBackgroundThreads::TThread& thread) {
        handOverResult = thread.HandOver([&] { ++stepsRun; }) ? 1 : 0;
    });
    QElapsedTimer clock;
    clock.start();
    first->Cancel();
    while (threads.Running() > 0 && clock.elapsed() < 5000)
        QThread::msleep(1);   // not the event loop: the queued step must not run
    EXPECT_EQ(threads.Running(), 0);
    EXPECT_LT(clock.elapsed(), 1000 * SanitizerSlowdown);
    EXPECT_EQ(handOverResult, 0);
    // The step that was already queued finds its run cancelled and does nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(stepsRun, 0);

    // The next run is not affected, and neither is a run that fails.
    threads.Start([](TBackgroundThreads::TThread&) { throw std::runtime_error("broken"); });
    const TCancelToken second = threads.Start([&](TBackgroundThreads::TThread& thread) {
        handOverResult = thread.HandOver([&] { ++stepsRun; }) ? 1 : 0;
    });
    EXPECT_FALSE(second->Cancelled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return threads.Running() == 0; }, 5000));
    EXPECT_EQ(handOverResult, 1);
    EXPECT_EQ(stepsRun, 1);

    // Once shut down, nothing starts.
    threads.Shutdown();
    bool ran = false;
    const TCancelToken late = threads.Start([&](TBackgroundThreads::TThread&) { ran = true; });
    EXPECT_TRUE(late->Cancelled());
    EXPECT_EQ(threads.Running(), 0);
    EXPECT_FALSE(ran);
}

// What a step holds was made on its run's thread and is freed on the UI thread,
// whether the step ran or its set went with the step still queued: the run's
// thread never frees what the UI thread may have read.
TEST(BackgroundThreads, AStepAndWhatItHoldsEndOnTheUIThread)
{
    struct Held {
        explicit Held(std::atomic<std::thread::id>& EndedOn) : FEndedOn(EndedOn) {}
        ~Held() { FEndedOn = std::this_thread::get_id(); }
        std::atomic<std::thread::id>& FEndedOn;
    };
    const std::thread::id uiThread = std::this_thread::get_id();

    std::atomic<std::thread::id> ranStepEndedOn;
    std::atomic<bool> ran{false};
    {
        TBackgroundThreads threads;
        threads.Start([&](TBackgroundThreads::TThread& thread) {
            auto held = std::make_shared<Held>(ranStepEndedOn);
            thread.HandOver([&ran, held = std::move(held)] { ran = held != nullptr; });
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return threads.Running() == 0; }, 5000));
    }
    EXPECT_TRUE(ran);
    EXPECT_EQ(ranStepEndedOn.load(), uiThread);

    // The set goes while a cancelled run's step still sits in the queue.
    std::atomic<std::thread::id> queuedStepEndedOn;
    std::atomic<bool> queued{false};
    {
        TBackgroundThreads threads;
        const TCancelToken run = threads.Start([&](TBackgroundThreads::TThread& thread) {
            auto held = std::make_shared<Held>(queuedStepEndedOn);
            queued = true;
            thread.HandOver([held = std::move(held)] {});
        });
        while (!queued)
            QThread::msleep(1);   // not the event loop
        // The step is posted a few microseconds after the flag.
        QThread::msleep(100);
        run->Cancel();
    }
    EXPECT_EQ(queuedStepEndedOn.load(), uiThread);
    QCoreApplication::processEvents();
}
