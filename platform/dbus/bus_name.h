#pragma once

// A well-known name on a D-Bus bus, claimed for an object this process offers
// there, the way the player claims both of its names (the application's, for
// one player per session, and the media controls'): the object is offered
// first, so the first call to the name finds it; the name is asked for
// without queueing behind another owner; both are withdrawn, without waiting,
// when this goes. On the thread that owns the connection (the UI thread).

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class TBusName {
public:
    enum class TAnswer {
        Owned,            // this process owns the name now
        OwnedElsewhere,   // another process owns it
        Failed,           // no answer, or one that grants nothing; Error says why
    };
    struct TResult {
        TAnswer Answer = TAnswer::Failed;
        QString Error;
    };

    TBusName(QString Name, QString ObjectPath);
    // Releases the name if owned, then withdraws the object.
    ~TBusName();
    TBusName(const TBusName&) = delete;
    TBusName& operator=(const TBusName&) = delete;

    // Offers Object at the path with Options (what of it the bus exports).
    // False, with Error, when the bus is not connected or refuses it.
    bool Offer(const QDBusConnection& Bus, QObject* Object, QDBusConnection::RegisterOptions Options);
    // Asks for the name and waits for the answer (bounded): for the start,
    // before any window exists.
    TResult Request();
    // Asks for the name; Answered runs with the answer on Context's thread.
    void RequestLater(QObject* Context, std::function<void(const TResult& Result)> Answered);

    // Takes the object off the bus (a name not granted may leave it there).
    void Withdraw();

    bool Offered() const { return FObjectOffered; }
    bool Owned() const { return FOwned; }
    const QString& Error() const { return FError; }
    const QString& Name() const { return FName; }
    // The bus the object is offered on; only once Offer was called.
    QDBusConnection& Bus() { return *FBus; }

private:
    TResult Answer(uint Reply);

    QString FName;
    QString FObjectPath;
    std::optional<QDBusConnection> FBus;
    bool FObjectOffered = false;
    bool FOwned = false;
    QString FError;
};
