#pragma once

// The longest the UI thread went without running a timer, read from how late
// its ticks come: what a listener feels as a window that does not answer.
// Measures from its construction until Stop (or until now, while it runs).
// UI thread only.

#include <QElapsedTimer>
#include <QTimer>

class TStallMeter {
public:
    // A precise timer every IntervalMs: a reading never falls below it.
    explicit TStallMeter(int IntervalMs = 10);
    TStallMeter(const TStallMeter&) = delete;
    TStallMeter& operator=(const TStallMeter&) = delete;

    // The longest time between two ticks so far, in milliseconds.
    double LongestMs();
    // Ends the measurement; later readings give the longest up to here.
    void Stop();

private:
    void Tick();
    QTimer FTicker;
    QElapsedTimer FSinceTick;
    double FLongestMs = 0;
};
