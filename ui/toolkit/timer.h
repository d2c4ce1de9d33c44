#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// A timer as the window's design knows it, ticking at its interval to the
// millisecond (never early). Switching it on while it runs keeps its period
// (it does not start over); changing the interval while it runs starts the
// new period at once. Its handler runs through the error guard.
class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* Owner);

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Enabled);
    int Interval() const { return FInterval; }
    void SetInterval(int Interval);

    std::function<void(QObject* Sender)> OnTimer;

    // Runs the handler as a tick would (tests and benchmarks call it directly).
    void Fire();

signals:
    // Switched on or off (not sent for a call that changes nothing).
    void EnabledChanged(bool Enabled);

private:
    void Update();

    QTimer FTimer;
    bool FEnabled = true;
    int FInterval = 1000;
};
