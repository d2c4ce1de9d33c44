// Background runs and their hand-overs: a cancelled run hands nothing over
// and stops waiting at once, without touching later runs; an exception ends
// only its own thread.
#include "tests/support/sanitizer_build.h"
#include "ui/toolkit/background_threads.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>

TEST(BackgroundThreads, CancellingOneRunLeavesLaterRunsAlone)
{
    QObject receiver;
    TBackgroundThreads threads;
    std::atomic<int> stepsRun{0};
    std::atomic<int> handOverResult{-1};

    // A run whose hand-over waits, because the UI thread does not turn its
    // event loop until after the cancel.
    const TCancelToken first = threads.Start([&](TBackgroundThreads::TThread& thread) {
        handOverResult = thread.HandOver(&receiver, [&] { ++stepsRun; }) ? 1 : 0;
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
        handOverResult = thread.HandOver(&receiver, [&] { ++stepsRun; }) ? 1 : 0;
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
