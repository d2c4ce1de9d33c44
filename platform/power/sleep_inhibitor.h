#pragma once

// TSleepInhibitor: keeps the computer from going to sleep while it is held,
// through the system's login manager: logind's Inhibit call
// (org.freedesktop.login1.Manager on the system bus) with what "sleep", who
// "Tolvane Radio", why "Playing the stream" and mode "block". logind answers
// with a file descriptor; the lock lasts exactly as long as that descriptor is
// open anywhere, so releasing is closing it, and a player that dies releases
// it too. The desktop's own power settings show the lock under the player's
// name (systemd-inhibit --list, the desktop's power applet).
//
// Nothing here waits on the bus: the lock is asked for asynchronously, and a
// release that comes before the answer drops the answer's lock on arrival.
// Without a system bus, without logind, or when logind refuses (a session
// without the right), nothing is held: the player plays on and the log says
// why (once, not at every play). UI thread only.

#include "core/failure_log_gate.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

#include <optional>

class TSleepInhibitor : public QObject {
    Q_OBJECT
public:
    static const QString Service;
    static const QString ObjectPath;
    static const QString Interface;
    static const QString What;
    static const QString Who;
    static const QString Why;
    static const QString Mode;

    explicit TSleepInhibitor(QObject* Parent = nullptr);
    // Releases the lock.
    ~TSleepInhibitor() override;

    // The bus logind is looked for on: the system bus unless set (tests set a
    // private bus). Set it before the first hold.
    void SetBus(const QDBusConnection& Bus);

    // Held: the computer should stay awake; asks for the lock unless it is in
    // hand or on its way. Not held: closes the lock at once.
    void SetHeld(bool Held);
    bool Wanted() const { return FWanted; }
    // The lock is in hand.
    bool Held() const { return FLock.isValid(); }

signals:
    void HeldChanged(bool Held);

private:
    QDBusConnection& Bus();
    void Ask();
    void Release();

    std::optional<QDBusConnection> FBus;
    bool FWanted = false;
    bool FAsking = false;
    QDBusUnixFileDescriptor FLock;
    TFailureLogGate FFailures;
};
