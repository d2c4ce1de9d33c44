#include "platform/app_instance/application_service.h"

#include "core/desktop_identity.h"
#include "core/log_categories.h"

#include <QDBusError>

const QString TApplicationService::BusName = DesktopIdentity::AppId;
const QString TApplicationService::ObjectPath = QStringLiteral("/org/tolvane/RadioPlayer");
const QString TApplicationService::Interface = QStringLiteral("org.freedesktop.Application");
const QStringList TApplicationService::Actions{QStringLiteral("play"), QStringLiteral("stop"),
                                               QStringLiteral("toggle"), QStringLiteral("quit")};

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
    if (!FName.Offer(Bus, this, QDBusConnection::ExportAllSlots)) {
        FClaimError = FName.Error();
        return TClaim::Failed;
    }
    const TBusName::TResult result = FName.Request();
    if (result.Answer == TBusName::TAnswer::Owned)
        return TClaim::Owned;
    // Not this process's name: its object is not offered either.
    FName.Withdraw();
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

void TApplicationService::Activate(const QVariantMap& PlatformData)
{
    qCInfo(LogUi) << "Asked to come to the front (another launch of the player)";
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
    const std::function<void()>* handler = nullptr;
    if (ActionName == Actions[0])
        handler = &OnPlay;
    else if (ActionName == Actions[1])
        handler = &OnStop;
    else if (ActionName == Actions[2])
        handler = &OnToggle;
    else if (ActionName == Actions[3])
        handler = &OnQuit;
    if (!handler) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No action \"%1\"; the player has %2")
                                                    .arg(ActionName, Actions.join(QStringLiteral(", "))));
        return;
    }
    qCInfo(LogUi).noquote() << "Asked to" << ActionName << "(from the command line or the desktop)";
    Run(*handler);
}
