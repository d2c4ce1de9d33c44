#pragma once

// TApplicationService: one player per desktop session, as desktop applications
// do it. The running player owns the application's name on the session bus
// (its application id, org.tolvane.RadioPlayer) and answers the desktop's
// application interface, org.freedesktop.Application, at the path made from
// that id (/org/tolvane/RadioPlayer):
//   - Activate brings its window to the front (a second launch asks for it);
//   - ActivateAction runs one of Actions(): "play", "stop", "toggle", "quit"
//     (the command line's --play, --stop, --toggle and --quit);
//   - a player that gives way (it has no station: a new run would try again
//     where this one gave up) answers Activate and "play" with the error
//     GivingWayError and then goes, so that the launch that asked runs in
//     its place; a "play" it cannot carry out is answered with
//     CannotPlayError and why;
//   - Open is refused: the player plays its station, never what it is handed.
// The other side, a launch that finds the name owned, is running_player.h.
//
// The name is claimed before the window exists, and the claim waits for the
// bus's answer (bounded): a launch must know whether to become the player.
// Calls are answered on the thread this object lives in (the UI thread),
// once its event loop runs. Any process of the same desktop session may ask,
// as with the media controls: the session bus admits only that user.

#include "platform/dbus/bus_name.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class TApplicationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    static const QString BusName;
    static const QString ObjectPath;
    static const QString Interface;
    // The actions ActivateAction takes.
    static const QStringList Actions;
    // The answers of a player that goes for the launch that asked, and of one
    // that cannot play.
    static const QString GivingWayError;
    static const QString CannotPlayError;

    enum class TClaim {
        Owned,            // this process is the player of the session
        OwnedElsewhere,   // another process is: ask it (running_player.h)
        NoBus,            // no session bus: this process runs on its own
        Failed,           // the bus refused or did not answer: likewise on its own
    };

    explicit TApplicationService(QObject* Parent = nullptr);
    // Gives the name back.
    ~TApplicationService() override;

    // Offers the object on Bus and asks for the name. ClaimError() says why
    // for NoBus and Failed.
    TClaim Claim(const QDBusConnection& Bus);
    const QString& ClaimError() const { return FClaimError; }

    // What the desktop asks for, run on the UI thread. ActivationToken is the
    // token the launching side was given for raising a window (empty when it
    // had none): a Wayland compositor raises only with one.
    std::function<void(const QString& ActivationToken)> OnActivate;
    // Whether this player gives way to a new launch (asked at each Activate
    // and play); OnGiveWay then ends it, after the answer has gone.
    std::function<bool()> GivesWay;
    std::function<void()> OnGiveWay;
    // Empty when the player took the play; otherwise why it could not.
    std::function<QString()> OnPlay;
    std::function<void()> OnStop;
    std::function<void()> OnToggle;
    std::function<void()> OnQuit;

    // The token of a call's platform data: Wayland's activation token (empty
    // without one).
    static QString ActivationTokenOf(const QVariantMap& PlatformData);

public slots:
    void Activate(const QVariantMap& PlatformData);
    void Open(const QStringList& Uris, const QVariantMap& PlatformData);
    void ActivateAction(const QString& ActionName, const QVariantList& Parameter, const QVariantMap& PlatformData);

private:
    // Answers the call with GivingWayError and goes, when this player gives way.
    bool GiveWay();

    TBusName FName;
    QString FClaimError;
};
