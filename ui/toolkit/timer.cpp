#include "ui/toolkit/timer.h"

#include "ui/toolkit/error_report.h"

TTimer::TTimer(QObject* Owner) : QObject(Owner)
{
    // Precise: a coarse Qt timer may tick up to 5% early or late (and one of
    // 20 s or more is rounded to whole seconds), so the 20 s poll came after
    // 19.5 s and the 2 s watchdog drifted. The design's periods are exact.
    FTimer.setTimerType(Qt::PreciseTimer);
    connect(&FTimer, &QTimer::timeout, this, &TTimer::Fire);
    Update();
}

void TTimer::SetEnabled(bool Enabled)
{
    if (Enabled == FEnabled)
        return;
    FEnabled = Enabled;
    Update();
    emit EnabledChanged(FEnabled);
}

void TTimer::SetInterval(int Interval)
{
    if (Interval == FInterval)
        return;
    FInterval = Interval;
    if (FTimer.isActive())
        FTimer.stop();
    Update();
}

void TTimer::Update()
{
    if (FEnabled && FInterval > 0) {
        // QTimer::start() on a running timer would start its period over.
        if (!FTimer.isActive())
            FTimer.start(FInterval);
    } else {
        FTimer.stop();
    }
}

void TTimer::Fire()
{
    if (OnTimer)
        RunGuarded([this] { OnTimer(this); });
}
