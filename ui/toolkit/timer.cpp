#include "ui/toolkit/timer.h"

#include "ui/toolkit/error_report.h"

TTimer::TTimer(QObject* Owner) : QObject(Owner)
{
    FTimer.setTimerType(Qt::CoarseTimer);
    connect(&FTimer, &QTimer::timeout, this, &TTimer::Fire);
    Update();
}

void TTimer::SetEnabled(bool Enabled)
{
    if (Enabled == FEnabled)
        return;
    FEnabled = Enabled;
    Update();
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
