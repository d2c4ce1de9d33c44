/*
 * Offers the player as a media-player object on a D-Bus connection and relays between it and the
 * handlers. Register exports the object, then asks for the bus name, whose answer arrives later
 * through the event loop. Publish compares a new state with FState and signals the differences;
 * the adaptors read that same FState. Requests travel the other way, through Run and
 * RequestVolume. FObjectRegistered and FNameOwned record how far registration got, and the
 * destructor undoes only that much.
 */
#include "platform/mpris/mpris_service.h"

#include "core/desktop_identity.h"
#include "core/log_categories.h"
#include "platform/mpris/mpris_adaptors.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <algorithm>
#include <cmath>

const QString TMprisService::BusName = QStringLiteral("org.mpris.MediaPlayer2.tolvane_radio");
const QString TMprisService::ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString TMprisService::Identity = DesktopIdentity::Name;
const QString TMprisService::DesktopEntry = DesktopIdentity::AppId;

namespace {

const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// The live stream is the player's one and only track, so its id never changes
// (ids under /org/mpris are reserved for the interface itself).
const QString TrackId = QStringLiteral("/org/tolvane/RadioPlayer/LiveStream");

// RequestName's flag and answers (the bus's own numbers).
constexpr uint DoNotQueue = 4;
constexpr uint PrimaryOwner = 1;
constexpr uint AlreadyOwner = 4;

// The bus daemon answers at once; this only bounds a daemon that hangs.
constexpr int BusTimeoutMs = 5000;

QDBusMessage BusDaemonCall(const QString& Method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), Method);
}

}   // namespace

TMprisService::TMprisService(QObject* Parent) : QObject(Parent)
{
    // Children of the object: the bus exports them as its interfaces.
    new TMprisRootAdaptor(this);
    new TMprisPlayerAdaptor(this);
}

TMprisService::~TMprisService()
{
    if (!FBus)
        return;
    if (FNameOwned) {
        QDBusMessage release = BusDaemonCall(QStringLiteral("ReleaseName"));
        release << BusName;
        // NoBlock sends the release without waiting for its answer, so destruction cannot hang on
        // the bus. The name goes before the object, so it never points to a missing object.
        FBus->call(release, QDBus::NoBlock);
    }
    if (FObjectRegistered)
        FBus->unregisterObject(ObjectPath);
}

void TMprisService::Register(const QDBusConnection& Bus)
{
    FBus = Bus;
    if (!FBus->isConnected()) {
        qCWarning(LogUi) << "No session bus, so the desktop's media controls cannot reach the player:"
                         << FBus->lastError().message();
        return;
    }
    // ExportAdaptors exposes the adaptors alone; the service's own NameOwnedChanged signal stays
    // off the bus.
    if (!FBus->registerObject(ObjectPath, this, QDBusConnection::ExportAdaptors)) {
        qCWarning(LogUi) << "The media-player object could not be offered on the session bus:"
                         << FBus->lastError().message();
        return;
    }
    FObjectRegistered = true;

    // Asked for only once the object is exported, so a client that sees the name appear can read
    // the properties straight away.
    QDBusMessage request = BusDaemonCall(QStringLiteral("RequestName"));
    request << BusName << DoNotQueue;
    // The watcher is a child of the service, so an answer that comes after the service is gone
    // runs nothing.
    auto* answer = new QDBusPendingCallWatcher(FBus->asyncCall(request, BusTimeoutMs), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<uint> reply = *call;
        if (reply.isError()) {
            qCWarning(LogUi) << "The bus did not give the player its media-player name" << BusName << ":"
                             << reply.error().message();
            return;
        }
        // With DoNotQueue, a name held elsewhere is answered with 3 (exists) instead of a place in
        // the queue, so FNameOwned stays false.
        if (reply.value() != PrimaryOwner && reply.value() != AlreadyOwner) {
            qCWarning(LogUi) << "Another process owns" << BusName
                             << "- the desktop's media controls drive that one, not this player";
            return;
        }
        FNameOwned = true;
        emit NameOwnedChanged(true);
    });
}

QString TMprisService::PlaybackStatus(const TMprisState& State)
{
    // Never "Paused": the state knows only on and off.
    return State.Playing ? QStringLiteral("Playing") : QStringLiteral("Stopped");
}

QVariantMap TMprisService::Metadata(const TMprisState& State)
{
    QVariantMap metadata;
    // The id must travel as a D-Bus object path, not as a plain string. Empty fields below are
    // left out: a state with only a Title gives just mpris:trackid and xesam:title.
    metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(TrackId)));
    if (!State.Title.isEmpty())
        metadata.insert(QStringLiteral("xesam:title"), State.Title);
    if (!State.Artist.isEmpty())
        metadata.insert(QStringLiteral("xesam:artist"), QStringList{State.Artist});
    if (!State.ArtUrl.isEmpty())
        metadata.insert(QStringLiteral("mpris:artUrl"), State.ArtUrl);
    return metadata;
}

void TMprisService::Publish(const TMprisState& State)
{
    QVariantMap changed;
    if (State.Playing != FState.Playing)
        changed.insert(QStringLiteral("PlaybackStatus"), PlaybackStatus(State));
    // These three fields share one property, so a change in any of them sends the whole map again.
    if (State.Title != FState.Title || State.Artist != FState.Artist || State.ArtUrl != FState.ArtUrl)
        changed.insert(QStringLiteral("Metadata"), Metadata(State));
    if (State.Volume != FState.Volume)
        changed.insert(QStringLiteral("Volume"), State.Volume);
    // Stored before the signal goes out, so a client that reads back on the signal finds the new
    // values.
    FState = State;
    if (!changed.isEmpty())
        SendPropertiesChanged(changed);
}

void TMprisService::SendPropertiesChanged(const QVariantMap& Changed)
{
    if (!FObjectRegistered)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The last argument lists properties changed without a value; it is empty because each change
    // here carries its own.
    signal << PlayerInterface << Changed << QStringList();
    FBus->send(signal);
}

void TMprisService::Run(const std::function<void()>& Handler) const
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (Handler)
        Handler();
}

void TMprisService::RequestVolume(double Volume)
{
    // A value that is no number says nothing about the wanted volume.
    if (std::isnan(Volume) || !OnSetVolume)
        return;
    // 1.7 becomes 1.0 and -0.2 becomes 0.0.
    OnSetVolume(std::clamp(Volume, 0.0, 1.0));
}
