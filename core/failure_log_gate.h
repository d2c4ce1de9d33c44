#pragma once

#include <QString>

// Which failures of a task that repeats (the 20-second now-playing poll, the
// watchdog's two-second network questions) go to the log: a failure when it
// starts or turns into a different one, and the recovery once, rather than
// one line per repeat. Failures that differ only in a figure of four or more
// digits ("timed out after 5001 ms" and "after 5003 ms") are the same one.
//
// Belongs to the thread that runs the task (the UI thread).
class TFailureLogGate {
public:
    // True when Failure is to be logged: the first failure after a success
    // (or ever), or a failure other than the one logged last.
    bool Failed(const QString& Failure);
    // True when the task works again after failing: the recovery to log.
    bool Succeeded();
    bool Failing() const { return FFailing; }

private:
    bool FFailing = false;
    QString FLastFailure;
};
