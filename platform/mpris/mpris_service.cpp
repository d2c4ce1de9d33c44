/*
 * Shows the player to the desktop as an MPRIS2 object on the session bus. Register offers the
 * object and then asks for its name; Publish keeps the latest state and signals what differs from
 * the one before. Requests from the bus travel the other way, to handlers that may be unset.
 * Publishing works without a bus: the state is kept and no signal is sent.
 */
#include "platform/mpris/mpris_service.h"

#include "core/desktop_identity.h"
#include "core/log_categories.h"
#include "platform/mpris/mpris_adaptors.h"

#include <QDBusMessage>
#include <QDBusObjectPath>

#include <algorithm>
#include <cmath>

// Controllers look for names with this prefix and for this fixed path; only the last part of the
// name is the player's own.
const QString TMprisService::BusName = QStringLiteral("org.mpris.MediaPlayer2.tolvane_radio");
const QString TMprisService::ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString TMprisService::Identity = DesktopIdentity::Name;
const QString TMprisService::DesktopEntry = DesktopIdentity::AppId;

namespace {

const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// The live stream is the player's one and only track, so its id never changes
// (ids under /org/mpris are reserved for the interface itself).
const QString TrackId = QStringLiteral("/org/tolvane/RadioPlayer/LiveStream");

}   // namespace

// The adaptors are made here so that they exist before Register exports them; as children they are
// deleted with the service.
TMprisService::TMprisService(QObject* Parent) : QObject(Parent), FName(BusName, ObjectPath)
{
    // Children of the object: the bus exports them as its interfaces.
    new TMprisRootAdaptor(this);
    new TMprisPlayerAdaptor(this);
}

TMprisService::~TMprisService() = default;

void TMprisService::Register(const QDBusConnection& Bus)
{
    if (!Bus.isConnected()) {
        qCWarning(LogUi) << "No session bus, so the desktop's media controls cannot reach the player:"
                         << Bus.lastError().message();
        return;
    }
    // The object goes first, so that a controller that reacts to the name's appearance finds it
    // already there.
    if (!FName.Offer(Bus, this, QDBusConnection::ExportAdaptors)) {
        qCWarning(LogUi).noquote() << "The media-player object could not be offered on the session bus:"
                                   << FName.Error();
        return;
    }
    FName.RequestLater(this, [this](const TBusName::TResult& Result) {
        switch (Result.Answer) {
        // Only ownership emits the signal; the other two answers leave a log line and the object
        // stays offered.
        case TBusName::TAnswer::Owned:
            emit NameOwnedChanged(true);
            return;
        case TBusName::TAnswer::OwnedElsewhere:
            qCWarning(LogUi) << "Another process owns" << BusName
                             << "- the desktop's media controls drive that one, not this player";
            return;
        case TBusName::TAnswer::Failed:
            qCWarning(LogUi) << "The bus did not give the player its media-player name" << BusName << ":"
                             << Result.Error;
            return;
        }
    });
}

QString TMprisService::PlaybackStatus(const TMprisState& State)
{
    return State.Playing ? QStringLiteral("Playing") : QStringLiteral("Stopped");
}

QVariantMap TMprisService::Metadata(const TMprisState& State)
{
    QVariantMap metadata;
    metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(TrackId)));
    if (!State.Title.isEmpty())
        metadata.insert(QStringLiteral("xesam:title"), State.Title);
    // The artist goes out as a list, the type MPRIS clients expect, even for one name. Empty
    // fields are left out, so an empty state gives the track id alone.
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
    // Metadata is one property, so a new title alone sends the whole map again, artist and art
    // included.
    if (State.Title != FState.Title || State.Artist != FState.Artist || State.ArtUrl != FState.ArtUrl)
        changed.insert(QStringLiteral("Metadata"), Metadata(State));
    if (State.Volume != FState.Volume)
        changed.insert(QStringLiteral("Volume"), State.Volume);
    // Stored before the signal goes out, so that a client reading properties in response gets the
    // new values.
    FState = State;
    if (!changed.isEmpty())
        SendPropertiesChanged(changed);
}

void TMprisService::SendPropertiesChanged(const QVariantMap& Changed)
{
    if (!FName.Offered())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The empty list names the properties changed without a value; here the values travel along.
    // Qt's adaptors don't send this signal by themselves.
    signal << PlayerInterface << Changed << QStringList();
    FName.Bus().send(signal);
}

void TMprisService::Run(const std::function<void()>& Handler) const
{
    if (Handler)
        Handler();
}

void TMprisService::RequestVolume(double Volume)
{
    // A value that is no number says nothing about the wanted volume.
    if (std::isnan(Volume) || !OnSetVolume)
        return;
    // 1.4 becomes 1.0 and -0.2 becomes 0.0. NaN had to be turned away earlier, as it would pass
    // through clamp unchanged. FState is left alone: the bus hears of a new volume through
    // Publish.
    OnSetVolume(std::clamp(Volume, 0.0, 1.0));
}
