#pragma once

// TNotificationCenter: the player's local notifications, shown by the desktop's
// notification service (org.freedesktop.Notifications on the session bus).
//
// A notification is known by its Name: presenting a name that is already shown
// replaces that notification in place instead of adding a second one.
// CancelAll withdraws every notification the player presented.
//
// Every call to the service is asynchronous, so the UI thread never waits on
// the bus. Without a session bus, or without a notification service on it,
// nothing is shown and nothing fails. On the UI thread only.

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QDBusPendingCallWatcher;

// What the player fills in before presenting a notification.
class TNotification {
public:
    // Presenting the same name again replaces the notification shown under it.
    QString Name;
    QString Title;
    QString AlertBody;
    // A badge count on phones; the desktop shows none.
    int Number = 0;
    bool EnableSound = true;
};

class TNotificationCenter : public QObject {
    Q_OBJECT
public:
    explicit TNotificationCenter(QObject* Parent = nullptr);
    ~TNotificationCenter() override;

    std::unique_ptr<TNotification> CreateNotification() const;
    // Shows the notification at once, or replaces the one shown under its name.
    void PresentNotification(const TNotification& ANotification);
    // Withdraws every notification presented here, also one still on its way.
    void CancelAll();
    // Withdraws the notification of this name (also one still on its way);
    // nothing when none is shown under it.
    void CancelNotification(const QString& AName);
    // A notification of this name is shown, or on its way to the service.
    bool Shown(const QString& AName) const { return FShown.count(AName) > 0; }

    // A listener activated one of the player's notifications (clicked it, or
    // chose its "Open" action).
    std::function<void(QObject* Sender, const TNotification& ANotification)> OnReceiveLocalNotification;
    // While OnReceiveLocalNotification runs: the token the notification service
    // gave for raising a window with that click (a Wayland compositor raises
    // only with one); empty when the service gave none.
    const QString& ActivationToken() const { return FActivationToken; }

    // The bus the notification service is looked for on: the session bus
    // unless set (tests set a private bus). Set it before the first presentation.
    void SetBus(const QDBusConnection& Bus);

private slots:
    void NotificationClosed(uint Id, uint Reason);
    void ActionInvoked(uint Id, const QString& ActionKey);
    void ActivationTokenGiven(uint Id, const QString& Token);

private:
    // One name's notification as the service knows it.
    struct TShown {
        uint Id = 0;                         // the service's id; 0 before its first answer
        bool Waiting = false;                // a Notify call is on its way
        std::optional<TNotification> Next;   // to send once the call on its way has answered
        TNotification Current;               // what the service shows
        bool Withdraw = false;               // cancelled while a call was on its way
    };

    QDBusConnection& Bus();
    bool Connect();
    void AskCapabilities();
    void Send(const QString& Name);
    void NotifyAnswered(const QString& Name, QDBusPendingCallWatcher* Call);
    // Withdraws one entry; false when it waits for its id (it goes once the id comes).
    bool Withdraw(TShown& Shown);
    void Close(uint Id);

    std::optional<QDBusConnection> FBus;
    bool FConnected = false;
    enum class TCapabilities { Unknown, Asking, Known } FCapabilities = TCapabilities::Unknown;
    bool FBodyMarkup = false;
    std::map<QString, TShown> FShown;
    // The service sends the token just before the action it belongs to.
    uint FTokenId = 0;
    QString FActivationToken;
};
