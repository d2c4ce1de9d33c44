#include "tests/support/stall_meter.h"

#include <algorithm>

TStallMeter::TStallMeter(int IntervalMs)
{
    FTicker.setTimerType(Qt::PreciseTimer);
    FTicker.setInterval(IntervalMs);
    QObject::connect(&FTicker, &QTimer::timeout, [this] { Tick(); });
    FSinceTick.start();
    FTicker.start();
}

void TStallMeter::Tick()
{
    FLongestMs = std::max(FLongestMs, double(FSinceTick.nsecsElapsed()) / 1e6);
    FSinceTick.restart();
}

double TStallMeter::LongestMs()
{
    // The wait still under way counts too: a stall that has not ended yet.
    if (FTicker.isActive())
        FLongestMs = std::max(FLongestMs, double(FSinceTick.nsecsElapsed()) / 1e6);
    return FLongestMs;
}

void TStallMeter::Stop()
{
    LongestMs();
    FTicker.stop();
}
