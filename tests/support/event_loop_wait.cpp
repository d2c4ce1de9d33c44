/*
 * Polls a condition from a timer inside a local event loop, with a second timer as the limit.
 */
#include "tests/support/event_loop_wait.h"

#include <QEventLoop>
#include <QTimer>

bool RunEventLoopUntil(const std::function<bool()>& Done, int TimeoutMs)
{
    if (Done())
        return true;
    QEventLoop loop;
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (Done())
            loop.quit();
    });
    look.start(1);
    QTimer::singleShot(TimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Asked again, since the time limit also ends the loop.
    return Done();
}
