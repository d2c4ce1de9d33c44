/*
 * Exports an object on a bus and claims a well-known name for it by calling the bus daemon
 * directly. Offer must come first, since it stores the connection that Request and RequestLater
 * use. Both pass the daemon's number to Answer, which sets FOwned; the destructor uses FOwned and
 * FObjectOffered to undo just what was achieved.
 */
#include "platform/dbus/bus_name.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

// RequestName's flag and answers (the bus's own numbers).
constexpr uint DoNotQueue = 4;
// The protocol's answer 2, waiting in the queue, is not expected because each request carries
// DoNotQueue.
constexpr uint PrimaryOwner = 1;
constexpr uint Exists = 3;
constexpr uint AlreadyOwner = 4;

// The bus daemon answers at once; this only bounds a daemon that hangs.
constexpr int BusTimeoutMs = 5000;

// The name is the first argument of both methods used here. ReleaseName needs no more, while the
// RequestName callers append the flags as the second argument.
QDBusMessage BusDaemonCall(const QString& Method, const QString& Name)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), Method);
    call << Name;
    return call;
}

}   // namespace

TBusName::TBusName(QString Name, QString ObjectPath) : FName(std::move(Name)), FObjectPath(std::move(ObjectPath)) {}

TBusName::~TBusName()
{
    // FBus is empty until Offer is called, and then there is nothing to undo.
    if (!FBus)
        return;
    if (FOwned)
        FBus->call(BusDaemonCall(QStringLiteral("ReleaseName"), FName), QDBus::NoBlock);
    if (FObjectOffered)
        FBus->unregisterObject(FObjectPath);
}

bool TBusName::Offer(const QDBusConnection& Bus, QObject* Object, QDBusConnection::RegisterOptions Options)
{
    // The connection is stored before the checks, so it is set even when Offer fails;
    // FObjectOffered is what tells whether the object is exported.
    FBus = Bus;
    if (!FBus->isConnected()) {
        FError = FBus->lastError().message();
        return false;
    }
    if (!FBus->registerObject(FObjectPath, Object, Options)) {
        FError = QStringLiteral("the object %1 could not be offered: %2").arg(FObjectPath, FBus->lastError().message());
        return false;
    }
    FObjectOffered = true;
    return true;
}

TBusName::TResult TBusName::Request()
{
    QDBusMessage request = BusDaemonCall(QStringLiteral("RequestName"), FName);
    request << DoNotQueue;
    const QDBusMessage reply = FBus->call(request, QDBus::Block, BusTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        // 0 is none of the known answers, so Answer gives Failed; its general text is then
        // replaced by the bus's own message.
        TResult result = Answer(0);
        result.Error = FError = reply.errorMessage();
        return result;
    }
    // A reply without arguments also counts as 0 and becomes Failed, with FError reading "the bus
    // answered 0 when asked for" and the name.
    return Answer(reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                      ? reply.arguments().constFirst().toUInt()
                      : 0);
}

void TBusName::RequestLater(QObject* Context, std::function<void(const TResult& Result)> Answered)
{
    QDBusMessage request = BusDaemonCall(QStringLiteral("RequestName"), FName);
    request << DoNotQueue;
    // Context is both the watcher's parent and the connection's receiver, so if it is destroyed
    // first, Answered does not run. The lambda uses this, so the TBusName must live until the
    // answer has come or Context is gone.
    auto* answer = new QDBusPendingCallWatcher(FBus->asyncCall(request, BusTimeoutMs), Context);
    QObject::connect(answer, &QDBusPendingCallWatcher::finished, Context,
                     [this, answered = std::move(Answered)](QDBusPendingCallWatcher* Call) {
                         // The watcher is still emitting its signal here, so it is deleted later
                         // from the event loop.
                         Call->deleteLater();
                         const QDBusPendingReply<uint> reply = *Call;
                         TResult result;
                         if (reply.isError()) {
                             result = Answer(0);
                             result.Error = FError = reply.error().message();
                         } else {
                             result = Answer(reply.value());
                         }
                         answered(result);
                     });
}

void TBusName::Withdraw()
{
    // A second call does nothing. The name itself is not released here: FOwned is left as it is,
    // for the destructor.
    if (!FObjectOffered)
        return;
    FBus->unregisterObject(FObjectPath);
    FObjectOffered = false;
}

TBusName::TResult TBusName::Answer(uint Reply)
{
    // AlreadyOwner makes a repeated request by the same connection succeed as well.
    if (Reply == PrimaryOwner || Reply == AlreadyOwner) {
        FOwned = true;
        return {TAnswer::Owned, {}};
    }
    if (Reply == Exists)
        return {TAnswer::OwnedElsewhere, {}};
    FError = QStringLiteral("the bus answered %1 when asked for %2").arg(Reply).arg(FName);
    return {TAnswer::Failed, FError};
}
