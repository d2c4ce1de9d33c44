/*
 * Keeps the login manager's lock against sleep as an open file descriptor, steered by one flag for
 * the wish and one for a call in flight. SetHeld stores the wish, then either closes the
 * descriptor or starts an asynchronous Inhibit call, whose handler looks at the wish again before
 * it keeps the descriptor that arrives. HeldChanged follows the descriptor, not the wish. A
 * request that fails is not repeated on a timer: the next SetHeld(true) tries again.
 */
#include "platform/power/sleep_inhibitor.h"

#include "core/desktop_identity.h"
#include "core/log_categories.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

const QString TSleepInhibitor::Service = QStringLiteral("org.freedesktop.login1");
const QString TSleepInhibitor::ObjectPath = QStringLiteral("/org/freedesktop/login1");
const QString TSleepInhibitor::Interface = QStringLiteral("org.freedesktop.login1.Manager");
const QString TSleepInhibitor::What = QStringLiteral("sleep");
const QString TSleepInhibitor::Who = DesktopIdentity::Name;
const QString TSleepInhibitor::Why = QStringLiteral("Playing the stream");
const QString TSleepInhibitor::Mode = QStringLiteral("block");

namespace {

// logind answers at once (it may ask polkit first); this bounds one that hangs.
constexpr int InhibitTimeoutMs = 10000;

}   // namespace

TSleepInhibitor::TSleepInhibitor(QObject* Parent) : QObject(Parent) {}

TSleepInhibitor::~TSleepInhibitor()
{
    // Release still emits HeldChanged(false) here if a lock is in hand. An answer that comes later
    // finds no handler: the watcher is a child of this object, and the connection ends with it.
    FWanted = false;
    Release();
}

void TSleepInhibitor::SetBus(const QDBusConnection& Bus)
{
    FBus = Bus;
}

QDBusConnection& TSleepInhibitor::Bus()
{
    // Looked up at the first hold, so a player that never plays never connects.
    if (!FBus)
        FBus = QDBusConnection::systemBus();
    return *FBus;
}

void TSleepInhibitor::SetHeld(bool Held)
{
    // Stored first, because the handler of a call under way reads it: true, false, true during one
    // call sends one request and keeps the lock it brings.
    FWanted = Held;
    if (!Held) {
        Release();
        return;
    }
    if (!FLock.isValid() && !FAsking)
        Ask();
}

void TSleepInhibitor::Ask()
{
    QDBusConnection& bus = Bus();
    // Returns before FAsking is set, so a later SetHeld(true) can ask again.
    if (!bus.isConnected()) {
        if (FFailures.Failed(QStringLiteral("no system bus")))
            qCWarning(LogMedia) << "No system bus, so nothing keeps the computer from sleeping while the stream plays:"
                                << bus.lastError().message();
        return;
    }
    QDBusMessage inhibit = QDBusMessage::createMethodCall(Service, ObjectPath, Interface, QStringLiteral("Inhibit"));
    inhibit << What << Who << Why << Mode;
    FAsking = true;
    auto* call = new QDBusPendingCallWatcher(bus.asyncCall(inhibit, InhibitTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answer) {
        answer->deleteLater();
        // Cleared ahead of every return below; otherwise one refusal would block all later
        // requests.
        FAsking = false;
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *answer;
        if (reply.isError()) {
            if (FFailures.Failed(reply.error().name() + reply.error().message()))
                qCWarning(LogMedia).noquote() << "The computer may go to sleep while the stream plays: the login"
                                              << "manager did not hold it awake:" << reply.error().name() << "-"
                                              << reply.error().message();
            return;
        }
        if (!reply.value().isValid()) {
            if (FFailures.Failed(QStringLiteral("no lock")))
                qCWarning(LogMedia) << "The computer may go to sleep while the stream plays: the login manager"
                                    << "answered without a lock";
            return;
        }
        FFailures.Succeeded();
        // Stopped while the answer was on its way: the lock it brings goes at once
        // (with the copy held here, the last one).
        if (!FWanted)
            return;
        FLock = reply.value();
        qCInfo(LogMedia) << "The computer stays awake while the stream plays";
        emit HeldChanged(true);
    });
}

void TSleepInhibitor::Release()
{
    // Without a lock there is no change to announce, so a repeated release emits nothing.
    if (!FLock.isValid())
        return;
    // The last copy of the descriptor: closing it ends the lock.
    FLock = QDBusUnixFileDescriptor();
    qCInfo(LogMedia) << "The computer may sleep again: the stream no longer plays";
    emit HeldChanged(false);
}
