#pragma once

// TMprisService: the player on the desktop's media-player interface (MPRIS2,
// org.mpris.MediaPlayer2.tolvane_radio on the session bus), so the desktop's
// media controls, media keys and `playerctl` find it and drive it.
//
// The service only relays: the window publishes its state (Publish), and the
// desktop's requests come back through the On... handlers, which the window
// binds to the same actions its own controls and keys run. A live stream has
// no track list, no position and nothing to skip to.
//
// Nothing here ever waits on the bus: the name is asked for asynchronously,
// and without a bus, or with the name owned by another process, the player
// runs on without media controls and the log says why.
//
// UI thread only: the bus delivers the desktop's calls to the thread this
// object lives in.

#include "platform/dbus/bus_name.h"
#include "platform/mpris/mpris_state.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

#include <functional>

class TMprisService : public QObject {
    Q_OBJECT
public:
    static const QString BusName;
    static const QString ObjectPath;
    // What the desktop shows as the player's name, and the desktop file that
    // launches it (its name without ".desktop").
    static const QString Identity;
    static const QString DesktopEntry;

    explicit TMprisService(QObject* Parent = nullptr);
    // Gives the name back and leaves the bus.
    ~TMprisService() override;

    // Offers the player on Bus. The object answers at once; the name follows
    // when the bus grants it (NameOwned then turns true).
    void Register(const QDBusConnection& Bus);
    bool NameOwned() const { return FName.Owned(); }

    // The window's state as it is now. The desktop is told of exactly the
    // properties that differ from the last state published, and of nothing
    // when nothing differs.
    void Publish(const TMprisState& State);
    const TMprisState& Published() const { return FState; }

    // The desktop's requests, run on the UI thread. A handler left empty
    // ignores its request.
    std::function<void()> OnRaise;
    std::function<void()> OnQuit;
    std::function<void()> OnPlay;
    std::function<void()> OnPause;
    std::function<void()> OnPlayPause;
    std::function<void()> OnStop;
    // A volume from 0.0 to 1.0 (the service clamps what the desktop sends).
    std::function<void(double Volume)> OnSetVolume;

    // The Metadata property of a state, as the desktop receives it.
    static QVariantMap Metadata(const TMprisState& State);
    static QString PlaybackStatus(const TMprisState& State);

signals:
    void NameOwnedChanged(bool Owned);

private:
    friend class TMprisPlayerAdaptor;
    friend class TMprisRootAdaptor;
    void Run(const std::function<void()>& Handler) const;
    void RequestVolume(double Volume);
    void SendPropertiesChanged(const QVariantMap& Changed);

    TBusName FName;
    TMprisState FState;
};
