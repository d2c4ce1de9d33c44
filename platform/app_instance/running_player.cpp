/*
 * Sends a launch's request to the player that owns the bus name and sorts the reply into an
 * outcome. Activate and RunAction both go through Call, which blocks the calling thread until a
 * reply or the timeout. After GivingWay, WaitUntilGone can poll the bus daemon until the name is
 * free to claim.
 */
#include "platform/app_instance/running_player.h"

#include "platform/app_instance/application_service.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QThread>
#include <QVariantMap>

namespace RunningPlayer {

namespace {

// The running player answers from its event loop; a player that has not
// answered in this time is taken as hung.
constexpr int AnswerTimeoutMs = 5000;

// A key is present only when its variable is set and not empty, so the map may be empty.
// TApplicationService::ActivationTokenOf reads only "activation-token" on the other side.
QVariantMap LaunchPlatformData()
{
    QVariantMap data;
    if (const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN"); !token.isEmpty())
        data.insert(QStringLiteral("activation-token"), token);
    if (const QString id = qEnvironmentVariable("DESKTOP_STARTUP_ID"); !id.isEmpty())
        data.insert(QStringLiteral("desktop-startup-id"), id);
    return data;
}

TAnswer Call(const QDBusConnection& Bus, const QString& Method, const QVariantList& Arguments)
{
    if (!Bus.isConnected())
        return {TOutcome::NotRunning, QStringLiteral("no session bus (%1)").arg(Bus.lastError().message())};
    QDBusMessage call = QDBusMessage::createMethodCall(TApplicationService::BusName, TApplicationService::ObjectPath,
                                                       TApplicationService::Interface, Method);
    call.setArguments(Arguments);
    // Only a player that runs is asked: the bus must not start one for this.
    call.setAutoStartService(false);
    const QDBusMessage reply = QDBusConnection(Bus).call(call, QDBus::Block, AnswerTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return {TOutcome::Done, {}};
    // Everything from here on is an error, told apart by its D-Bus name. A timeout also arrives as
    // an error reply and ends as Failed.
    const QString name = reply.errorName();
    if (name == TApplicationService::GivingWayError)
        return {TOutcome::GivingWay, reply.errorMessage()};
    // With autostart off, a name without an owner brings back one of these two errors, which means
    // no player runs rather than that one refused.
    if (name == QDBusError::errorString(QDBusError::ServiceUnknown) ||
        name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return {TOutcome::NotRunning, reply.errorMessage()};
    // The error's name stands in for an empty message, so the caller still has something to show.
    // A CannotPlayError ends here too, with the player's reason as its text.
    return {TOutcome::Failed, reply.errorMessage().isEmpty() ? name : reply.errorMessage()};
}

}   // namespace

TAnswer Activate(const QDBusConnection& Bus)
{
    return Call(Bus, QStringLiteral("Activate"), {LaunchPlatformData()});
}

TAnswer RunAction(const QDBusConnection& Bus, const QString& Action)
{
    // The three arguments follow the slot's signature: action name, parameters, platform data. The
    // parameter list is empty but must still be sent as an argument of its own.
    return Call(Bus, QStringLiteral("ActivateAction"),
                {Action, QVariant::fromValue(QVariantList()), LaunchPlatformData()});
}

bool WaitUntilGone(const QDBusConnection& Bus, int TimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The name is checked before the deadline, so even a TimeoutMs of 0 asks the bus once.
    while (true) {
        QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                         QStringLiteral("/org/freedesktop/DBus"),
                                                         QStringLiteral("org.freedesktop.DBus"),
                                                         QStringLiteral("NameHasOwner"));
        ask << TApplicationService::BusName;
        const QDBusMessage reply = QDBusConnection(Bus).call(ask, QDBus::Block, AnswerTimeoutMs);
        // Only a real reply saying that the name has no owner counts as gone. An error reply ends
        // the wait with false, since it tells nothing about the owner.
        if (reply.type() != QDBusMessage::ReplyMessage || !reply.arguments().value(0).toBool())
            return reply.type() == QDBusMessage::ReplyMessage;
        if (clock.elapsed() > TimeoutMs)
            return false;
        // Before any window: there is nothing else for this launch to do meanwhile.
        QThread::msleep(20);
    }
}

}   // namespace RunningPlayer
