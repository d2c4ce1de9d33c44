#pragma once

// A session bus of the test's own (a dbus-daemon on a socket in a temporary
// folder), gone with this object together with every connection made to it
// through Connect. It starts no services, so nothing of the machine answers
// on it.

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Under the thread sanitizer a process with threads must not start another
// (the bus daemon): the tests that need one skip there (TOLVANE_THREAD_SANITIZER).
#include "tests/support/sanitizer_build.h"

class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // The bus's address; empty when the daemon did not start.
    QString Address;

    // The connection of this name to the bus, made on the first call: one
    // name per party (the player, the desktop's side). Disconnected when the
    // bus goes, before the daemon stops.
    QDBusConnection Connect(const QString& Name);

private:
    QTemporaryDir FDir;
    QProcess FDaemon;
    QStringList FConnections;
};
