/*
 * Claims the application's bus name and turns the desktop's D-Bus calls into the On... callbacks.
 * Claim exports this object through FName and then requests the name; once it is owned, Activate,
 * Open and ActivateAction arrive as slots. Activate and the play action first pass through
 * GiveWay, which may refuse the call and end the player instead. Error replies are sent only under
 * calledFromDBus, because a slot called directly from C++ has no D-Bus message to answer.
 */
#include "platform/app_instance/application_service.h"

#include "core/desktop_identity.h"
#include "core/log_categories.h"

#include <QDBusError>

const QString TApplicationService::BusName = DesktopIdentity::AppId;
const QString TApplicationService::ObjectPath = QStringLiteral("/org/tolvane/RadioPlayer");
const QString TApplicationService::Interface = QStringLiteral("org.freedesktop.Application");
// The order is fixed: ActivateAction picks its handler by index, from 0 for play to 3 for quit.
const QStringList TApplicationService::Actions{QStringLiteral("play"), QStringLiteral("stop"),
                                               QStringLiteral("toggle"), QStringLiteral("quit")};
const QString TApplicationService::GivingWayError = QStringLiteral("org.tolvane.RadioPlayer.Error.GivingWay");
const QString TApplicationService::CannotPlayError = QStringLiteral("org.tolvane.RadioPlayer.Error.CannotPlay");

namespace {

void Run(const std::function<void()>& Handler)
{
    if (Handler)
        Handler();
}

}   // namespace

TApplicationService::TApplicationService(QObject* Parent) : QObject(Parent), FName(BusName, ObjectPath) {}

TApplicationService::~TApplicationService() = default;

TApplicationService::TClaim TApplicationService::Claim(const QDBusConnection& Bus)
{
    if (!Bus.isConnected()) {
        FClaimError = Bus.lastError().message();
        return TClaim::NoBus;
    }
    // None of the slots is marked Q_SCRIPTABLE, so it takes ExportAllSlots to make them callable
    // over the bus.
    if (!FName.Offer(Bus, this, QDBusConnection::ExportAllSlots)) {
        FClaimError = FName.Error();
        return TClaim::Failed;
    }
    const TBusName::TResult result = FName.Request();
    if (result.Answer == TBusName::TAnswer::Owned)
        return TClaim::Owned;
    // Not this process's name: its object is not offered either.
    FName.Withdraw();
    // FClaimError stays untouched here, as another owner is an expected answer and not an error.
    if (result.Answer == TBusName::TAnswer::OwnedElsewhere)
        return TClaim::OwnedElsewhere;
    FClaimError = result.Error;
    return TClaim::Failed;
}

QString TApplicationService::ActivationTokenOf(const QVariantMap& PlatformData)
{
    // X11's startup id ("desktop-startup-id") is no token for Wayland, and Qt
    // offers no way to hand it to an X11 window already shown: an X11 window
    // manager raises the window without it.
    return PlatformData.value(QStringLiteral("activation-token")).toString();
}

bool TApplicationService::GiveWay()
{
    // Without a GivesWay callback the player stays, and the caller carries on with the request.
    if (!GivesWay || !GivesWay())
        return false;
    qCInfo(LogUi) << "A new launch takes this player's place: this one has no station, and the new run tries again";
    // The reply goes out before OnGiveWay, which may end the player and with it the chance to
    // answer. sendErrorReply also suppresses the automatic empty reply that would otherwise follow
    // the slot.
    if (calledFromDBus())
        sendErrorReply(GivingWayError, QStringLiteral("The running player has no station and closes, so that this "
                                                      "launch starts afresh"));
    if (OnGiveWay)
        OnGiveWay();
    return true;
}

void TApplicationService::Activate(const QVariantMap& PlatformData)
{
    qCInfo(LogUi) << "Asked to come to the front (another launch of the player)";
    if (GiveWay())
        return;
    if (OnActivate)
        OnActivate(ActivationTokenOf(PlatformData));
}

void TApplicationService::Open(const QStringList&, const QVariantMap&)
{
    if (calledFromDBus())
        sendErrorReply(QDBusError::NotSupported, QStringLiteral("The player plays its station and opens nothing else"));
}

void TApplicationService::ActivateAction(const QString& ActionName, const QVariantList&, const QVariantMap&)
{
    // Play is handled apart from the other actions because it can give way and can answer with a
    // reason for refusing.
    if (ActionName == Actions[0]) {
        qCInfo(LogUi).noquote() << "Asked to" << ActionName << "(from the command line or the desktop)";
        if (GiveWay())
            return;
        // An unset OnPlay yields an empty refusal, so the caller gets the normal reply.
        const QString refusal = OnPlay ? OnPlay() : QString();
        if (!refusal.isEmpty() && calledFromDBus())
            sendErrorReply(CannotPlayError, refusal);
        return;
    }
    // A pointer to the callback separates two cases: null means an unknown action, while a known
    // action whose callback is unset is accepted and Run does nothing.
    const std::function<void()>* handler = nullptr;
    if (ActionName == Actions[1])
        handler = &OnStop;
    else if (ActionName == Actions[2])
        handler = &OnToggle;
    else if (ActionName == Actions[3])
        handler = &OnQuit;
    // For example, "pause" matches no entry and is answered with InvalidArgs and the text: No
    // action "pause"; the player has play, stop, toggle, quit.
    if (!handler) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No action \"%1\"; the player has %2")
                                                    .arg(ActionName, Actions.join(QStringLiteral(", "))));
        return;
    }
    qCInfo(LogUi).noquote() << "Asked to" << ActionName << "(from the command line or the desktop)";
    Run(*handler);
}
