#pragma once

// A session bus of the test's own (a dbus-daemon on a socket in a temporary
// folder), gone with this object. It starts no services, so nothing of the
// machine answers on it.

#include <QProcess>
#include <QString>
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

private:
    QTemporaryDir FDir;
    QProcess FDaemon;
};
