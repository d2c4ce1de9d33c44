#include "platform/notifications/notification_center.h"

#include "core/desktop_identity.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString ObjectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");

// A service that does not answer in this time is taken as absent. The calls are
// asynchronous: this bounds how long a presentation waits, never the UI thread.
constexpr int CallTimeoutMs = 5000;

QDBusMessage ServiceCall(const QString& Method)
{
    return QDBusMessage::createMethodCall(Service, ObjectPath, Interface, Method);
}

}   // namespace

TNotificationCenter::TNotificationCenter(QObject* Parent) : QObject(Parent) {}

// Pending answers die with their watchers, which are children of this object.
TNotificationCenter::~TNotificationCenter() = default;

void TNotificationCenter::SetBus(const QDBusConnection& Bus)
{
    FBus = Bus;
    FConnected = false;
}

QDBusConnection& TNotificationCenter::Bus()
{
    // Looked up on the first presentation, so a player that never presents
    // anything never touches the bus.
    if (!FBus)
        FBus = QDBusConnection::sessionBus();
    return *FBus;
}

bool TNotificationCenter::Connect()
{
    if (FConnected)
        return true;
    QDBusConnection& bus = Bus();
    if (!bus.isConnected())
        return false;
    FConnected = true;
    // Closed by the listener or expired: the next presentation shows a new one.
    bus.connect(Service, ObjectPath, Interface, QStringLiteral("NotificationClosed"), this,
                SLOT(NotificationClosed(uint, uint)));
    bus.connect(Service, ObjectPath, Interface, QStringLiteral("ActionInvoked"), this,
                SLOT(ActionInvoked(uint, QString)));
    bus.connect(Service, ObjectPath, Interface, QStringLiteral("ActivationToken"), this,
                SLOT(ActivationTokenGiven(uint, QString)));
    return true;
}

std::unique_ptr<TNotification> TNotificationCenter::CreateNotification() const
{
    return std::make_unique<TNotification>();
}

void TNotificationCenter::PresentNotification(const TNotification& ANotification)
{
    if (!Connect())
        return;
    TShown& shown = FShown[ANotification.Name];
    // Only the latest content matters: one still waiting to be sent is replaced.
    shown.Next = ANotification;
    shown.Withdraw = false;
    Send(ANotification.Name);
}

bool TNotificationCenter::Withdraw(TShown& Shown)
{
    if (Shown.Waiting) {
        // Its id is not known yet: closed as soon as it is.
        Shown.Withdraw = true;
        Shown.Next.reset();
        return false;
    }
    if (Shown.Id != 0)
        Close(Shown.Id);
    return true;
}

void TNotificationCenter::CancelAll()
{
    for (auto entry = FShown.begin(); entry != FShown.end();) {
        if (Withdraw(entry->second))
            entry = FShown.erase(entry);
        else
            ++entry;
    }
}

void TNotificationCenter::CancelNotification(const QString& AName)
{
    const auto entry = FShown.find(AName);
    if (entry != FShown.end() && Withdraw(entry->second))
        FShown.erase(entry);
}

void TNotificationCenter::AskCapabilities()
{
    if (FCapabilities != TCapabilities::Unknown)
        return;
    FCapabilities = TCapabilities::Asking;
    auto* call = new QDBusPendingCallWatcher(Bus().asyncCall(ServiceCall(QStringLiteral("GetCapabilities")),
                                                             CallTimeoutMs),
                                             this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answer) {
        answer->deleteLater();
        const QDBusPendingReply<QStringList> reply = *answer;
        // A service that reads markup in the body would take "<" and "&" in a
        // programme line as tags and entities.
        FBodyMarkup = !reply.isError() && reply.value().contains(QStringLiteral("body-markup"));
        FCapabilities = TCapabilities::Known;
        QStringList waiting;
        for (const auto& [name, shown] : FShown)
            waiting.append(name);
        for (const QString& name : waiting)
            Send(name);
    });
}

void TNotificationCenter::Send(const QString& Name)
{
    const auto entry = FShown.find(Name);
    if (entry == FShown.end())
        return;
    TShown& shown = entry->second;
    if (FCapabilities != TCapabilities::Known) {
        AskCapabilities();
        return;
    }
    // One call per name at a time, so that a replacement always carries the id
    // of the notification it replaces.
    if (shown.Waiting || !shown.Next)
        return;
    shown.Current = *shown.Next;
    shown.Next.reset();

    QVariantMap hints;
    if (!shown.Current.EnableSound)
        hints.insert(QStringLiteral("suppress-sound"), true);
    // The service shows the player's name and icon, and groups by its desktop file.
    hints.insert(QStringLiteral("desktop-entry"), DesktopIdentity::AppId);
    QDBusMessage notify = ServiceCall(QStringLiteral("Notify"));
    notify << DesktopIdentity::Name << shown.Id << DesktopIdentity::AppId << shown.Current.Title
           << (FBodyMarkup ? shown.Current.AlertBody.toHtmlEscaped() : shown.Current.AlertBody)
           // "default" is the click on the notification itself, not a button.
           << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << hints << -1;
    shown.Waiting = true;
    auto* call = new QDBusPendingCallWatcher(Bus().asyncCall(notify, CallTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, Name](QDBusPendingCallWatcher* answer) {
        answer->deleteLater();
        NotifyAnswered(Name, answer);
    });
}

void TNotificationCenter::NotifyAnswered(const QString& Name, QDBusPendingCallWatcher* Call)
{
    const auto entry = FShown.find(Name);
    if (entry == FShown.end())
        return;
    TShown& shown = entry->second;
    shown.Waiting = false;
    const QDBusPendingReply<uint> reply = *Call;
    if (!reply.isError())
        shown.Id = reply.value();
    if (shown.Withdraw || (shown.Id == 0 && !shown.Next)) {
        if (shown.Id != 0)
            Close(shown.Id);
        FShown.erase(entry);
        return;
    }
    Send(Name);
}

void TNotificationCenter::Close(uint Id)
{
    QDBusMessage close = ServiceCall(QStringLiteral("CloseNotification"));
    close << Id;
    // Nothing to do with the answer: a notification already gone is just as withdrawn.
    Bus().asyncCall(close, CallTimeoutMs);
}

void TNotificationCenter::NotificationClosed(uint Id, uint)
{
    for (auto entry = FShown.begin(); entry != FShown.end(); ++entry) {
        if (entry->second.Id == Id && !entry->second.Waiting) {
            FShown.erase(entry);
            return;
        }
    }
}

void TNotificationCenter::ActivationTokenGiven(uint Id, const QString& Token)
{
    FTokenId = Id;
    FActivationToken = Token;
}

void TNotificationCenter::ActionInvoked(uint Id, const QString& ActionKey)
{
    // A token is good for the one action it came with.
    const QString token = FTokenId == Id ? FActivationToken : QString();
    FTokenId = 0;
    FActivationToken.clear();
    if (ActionKey != QStringLiteral("default") || !OnReceiveLocalNotification)
        return;
    for (const auto& [name, shown] : FShown) {
        if (shown.Id == Id) {
            // A copy: the handler may present or cancel, which changes FShown.
            const TNotification notification = shown.Current;
            FActivationToken = token;
            OnReceiveLocalNotification(this, notification);
            FActivationToken.clear();
            return;
        }
    }
}
