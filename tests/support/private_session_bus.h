#pragma once

// A session bus of the test's own (a dbus-daemon on a socket in a temporary
// folder), gone with this object together with every connection made to it
// through Connect. It starts no services, so nothing of the machine answers
// on it.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Under the thread sanitizer a process with threads must not start another
// (the bus daemon): the tests that need one skip there (TOLVANE_THREAD_SANITIZER).
#include "tests/support/sanitizer_build.h"

#include <memory>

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

// A fixture of Base with a bus of its own: SetUp skips where no bus daemon
// may start, then runs Base's SetUp and starts the bus; Bus is set only when
// all of that worked, so a SetUp of its own goes on only then. TearDown ends
// Base, then BusEnding (the connections the test made), then the bus.
template <typename Base>
class WithPrivateSessionBus : public Base {
protected:
    void SetUp() override
    {
        TOLVANE_SKIP_UNDER_THREAD_SANITIZER("a bus daemon");
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        auto bus = std::make_unique<PrivateSessionBus>();
        ASSERT_FALSE(bus->Address.isEmpty()) << "dbus-daemon did not start";
        Bus = std::move(bus);
    }
    void TearDown() override
    {
        if (!Bus)
            return;   // skipped, or no bus
        Base::TearDown();
        BusEnding();
        Bus.reset();
    }
    virtual void BusEnding() {}

    std::unique_ptr<PrivateSessionBus> Bus;
};
