#include "platform/media/media_player.h"

#include "core/address_kind.h"
#include "core/app_error.h"
#include "core/log_categories.h"
#include "platform/http/memory_file.h"
#include "platform/http/net_http_client.h"
#include "platform/http/trust_store.h"
#include "platform/media/load_tracker.h"
#include "platform/media/mpv_handle.h"
#include "platform/media/mpv_settings.h"
#include "platform/media/stream_address.h"
#include "platform/media/stream_resolver.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>
#include <thread>

namespace {

// Property-change ids of the observed properties, and the reply ids of the
// asynchronous commands.
enum : uint64_t {
    AudioOutputProperty = 1,
    PausedForCacheProperty = 2,
    PlaybackTimeProperty = 3,
    StopReply = 4,
    ReloadReply = 5,
};

using Clock = std::chrono::steady_clock;

bool IsNonEmptyString(const mpv_event_property& Property)
{
    return Property.format == MPV_FORMAT_STRING && Property.data &&
           *static_cast<char**>(Property.data) && **static_cast<char**>(Property.data);
}

bool IsSetFlag(const mpv_event_property& Property)
{
    return Property.format == MPV_FORMAT_FLAG && Property.data && *static_cast<int*>(Property.data) != 0;
}

// The playlist entry a loadfile reply names, or 0.
int64_t LoadedEntry(const mpv_event_command& Reply)
{
    const mpv_node& result = Reply.result;
    if (result.format != MPV_FORMAT_NODE_MAP || !result.u.list)
        return 0;
    for (int i = 0; i < result.u.list->num; ++i)
        if (std::strcmp(result.u.list->keys[i], "playlist_entry_id") == 0 &&
            result.u.list->values[i].format == MPV_FORMAT_INT64)
            return result.u.list->values[i].u.int64;
    return 0;
}

qint64 MillisecondsSince(Clock::time_point Start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - Start).count();
}

// A string property, read on the calling thread (never the user-interface
// thread: this can wait for the core).
QString StringProperty(mpv_handle* Handle, const char* Name)
{
    char* value = Mpv().get_property_string(Handle, Name);
    const QString text = value ? QString::fromUtf8(value) : QString();
    Mpv().free(value);
    return text;
}

// A number property (libmpv gives some as whole numbers, some as fractions),
// or 0 when the core has none. Same thread rule as StringProperty.
double NumberProperty(mpv_handle* Handle, const char* Name)
{
    mpv_node node{};
    if (Mpv().get_property(Handle, Name, MPV_FORMAT_NODE, &node) < 0)
        return 0;
    double value = 0;
    if (node.format == MPV_FORMAT_INT64)
        value = double(node.u.int64);
    else if (node.format == MPV_FORMAT_DOUBLE)
        value = node.u.double_;
    Mpv().free_node_contents(&node);
    return std::isfinite(value) ? value : 0;
}

}   // namespace

class TMediaPlayer::TCore {
public:
    TCore();
    ~TCore();

    // An open under way gives up at once, and none starts any more.
    void BeginClose();

    QString FileName() const;
    void SetFileName(const QString& Address);
    void Play();
    void Stop();
    TMediaState State() const { return FState.load(); }
    void AddTrustedCA(const QByteArray& Pem);
    std::chrono::milliseconds PlayedAudio() const;
    TStreamFormat StreamFormat() const;
    TOpenReport LastOpen() const;
    // Volume: 0.0 to 1.0, already clamped by the player.
    void SetVolume(double Volume);

private:
    // Opens Address paused. Caller holds FOpenLock.
    bool Open(const QString& Address);
    // Finds the audio behind Address with the player's HTTP client, until
    // Deadline or Token's cancel. Logs why when there is none.
    TResolvedStream Resolve(const QString& Address, Clock::time_point Deadline, const TCancelToken& Token);
    // The bridging rounds' own thread: resolves the address again when a
    // round is due, then hands libmpv the audio it found.
    void RunRounds();
    // Tells libmpv to stop and forget its playlist, without waiting. Caller
    // holds FLock, which keeps the command in order with the next loadfile.
    void StopCoreLocked();
    // The stream that was open has ended while it was not playing. Caller holds FLock.
    void CurrentStreamEndedLocked();
    // Forgets a drop being bridged. Caller holds FLock.
    void ResetBridgeLocked();

    // Bridging a drop, on the event thread, under FLock.
    void StartBridgeLocked();
    void RunScheduleLocked();
    void CheckReloadLocked(std::unique_lock<std::mutex>& Lock);
    void ReloadRoundFailedLocked();
    void GiveUpLocked();
    // Audio stopped coming out: when the position last moved on (libmpv tells
    // the end of a file or a buffering pause a little after that).
    Clock::time_point SilenceStartLocked() const;
    // Seconds until RunScheduleLocked has something to do, or -1.
    double SecondsToNextWakeLocked() const;

    void RunEvents();
    void HandleEvent(const mpv_event& Event);
    void LogMessage(const mpv_event_log_message& Message) const;

    TMpvHandle FMpv;
    mpv_handle* FHandle = nullptr;
    // Playlists are read, and each address is looked at, by the player's own
    // HTTP client; libmpv is handed only the audio it found.
    TNetHTTPClient FHttp;

    // One opener at a time: SetFileName, or a Play that reopens.
    std::mutex FOpenLock;

    // Everything below is shared by the calling threads and the event thread.
    mutable std::mutex FLock;
    std::condition_variable FChanged;
    QString FFileName;
    TLoadTracker FLoads;
    bool FMediaOpen = false;      // an opened stream is loaded in libmpv (or being got back)
    int64_t FCurrentEntry = 0;    // its playlist entry, while FMediaOpen
    uint64_t FStopCount = 0;      // lets an open notice a Stop made meanwhile
    int FPendingCommands = 0;     // "stop" and reload commands sent and not yet done
    bool FClosing = false;        // the player is being destroyed
    TMemoryFile FTrustFile;       // the authorities a test added, with the system's
    QByteArray FAddedAuthorities;
    TCancelToken FOpenCancel;     // the open under way, if any
    TOpenReport FLastOpen;        // what the last open (or round) met

    // A drop while Playing. Audio stopped coming out at FSilentSince (a
    // buffering pause, or the end of what was received); while FBridging the
    // stream has ended and its address is reloaded in rounds, a pause apart.
    std::optional<Clock::time_point> FSilentSince;
    bool FPausedForCache = false;
    bool FBridging = false;
    Clock::time_point FNextReload;
    bool FReloadInFlight = false; // sent, and neither playing nor failed yet
    int64_t FReloadEntry = 0;     // its entry, once libmpv has replied
    uint64_t FReloads = 0;        // reloads sent for this drop, for the log
    bool FRoundDue = false;       // the rounds' thread is to resolve the address again
    uint64_t FRoundNumber = 0;    // tells a round's result from a later round's
    TCancelToken FRoundCancel;    // the round being resolved, if any

    // Audio played since the open: earlier loads, and the current one; and
    // when the position last moved on, which is when audio last came out.
    double FPlayedBefore = 0;
    double FPlaybackTime = 0;
    std::optional<Clock::time_point> FLastAudio;

    // Written under FLock, read without it.
    std::atomic<TMediaState> FState{TMediaState::Unavailable};

    std::atomic<bool> FQuit{false};
    std::thread FEventThread;     // last: started when everything else exists
    std::thread FRoundThread;
};

TMediaPlayer::TCore::TCore()
{
    FHandle = FMpv.Get();
    ApplySafeSettings(FMpv);
    FMpv.Initialize();
    // libavformat's and libmpv's own reasons (a refused certificate, a refused
    // connection) go to the log.
    Mpv().request_log_messages(FHandle, "error");
    Mpv().observe_property(FHandle, AudioOutputProperty, "current-ao", MPV_FORMAT_STRING);
    Mpv().observe_property(FHandle, PausedForCacheProperty, "paused-for-cache", MPV_FORMAT_FLAG);
    Mpv().observe_property(FHandle, PlaybackTimeProperty, "playback-time", MPV_FORMAT_DOUBLE);
    FEventThread = std::thread([this] { RunEvents(); });
    FRoundThread = std::thread([this] { RunRounds(); });
}

void TMediaPlayer::TCore::BeginClose()
{
    std::lock_guard lock(FLock);
    FClosing = true;
    if (FOpenCancel)
        FOpenCancel->Cancel();
    if (FRoundCancel)
        FRoundCancel->Cancel();
    FChanged.notify_all();
}

TMediaPlayer::TCore::~TCore()
{
    BeginClose();
    {
        // Waits for an open under way on another thread: it sees FClosing and
        // gives up at once.
        std::lock_guard open(FOpenLock);
    }
    // mpv_terminate_destroy (FMpv's destructor) must not run while the event
    // thread waits in mpv_wait_event: wake it, let it leave, then destroy.
    {
        // Under the lock, so that the rounds' thread cannot miss it.
        std::lock_guard lock(FLock);
        FQuit = true;
    }
    FChanged.notify_all();
    FRoundThread.join();
    Mpv().wakeup(FHandle);
    FEventThread.join();
}

QString TMediaPlayer::TCore::FileName() const
{
    std::lock_guard lock(FLock);
    return FFileName;
}

std::chrono::milliseconds TMediaPlayer::TCore::PlayedAudio() const
{
    std::lock_guard lock(FLock);
    return std::chrono::milliseconds(qint64((FPlayedBefore + FPlaybackTime) * 1000.0));
}

TOpenReport TMediaPlayer::TCore::LastOpen() const
{
    std::lock_guard lock(FLock);
    return FLastOpen;
}

TMediaPlayer::TStreamFormat TMediaPlayer::TCore::StreamFormat() const
{
    TStreamFormat format;
    format.Address = StringProperty(FHandle, "path");
    if (format.Address.isEmpty())
        return format;
    // The addresses the open led to: each one that was not a playlist.
    for (const TTriedAddress& tried : LastOpen().Tried)
        if (!tried.Playlist)
            format.Playlist.append(tried.Address);
    format.Codec = StringProperty(FHandle, "audio-codec-name");
    format.SampleRate = int(NumberProperty(FHandle, "audio-params/samplerate"));
    format.Channels = int(NumberProperty(FHandle, "audio-params/channel-count"));
    format.BitRate = qint64(std::llround(NumberProperty(FHandle, "audio-bitrate")));
    return format;
}

void TMediaPlayer::TCore::AddTrustedCA(const QByteArray& Pem)
{
    std::lock_guard open(FOpenLock);
    FHttp.AddTrustedCA(Pem);
    FAddedAuthorities += Pem;
    TMemoryFile file(TrustedAuthoritiesWith(FAddedAuthorities),
                     QStringLiteral("The audio player could not hold its trusted authorities"));
    // libavformat reads the file at each TLS connection, so the old one may go
    // once the option names the new one.
    const int error = Mpv().set_property_string(FHandle, "tls-ca-file", file.Path().constData());
    if (error < 0)
        throw EAppError(QStringLiteral("The audio player refused its trusted authorities: %1")
                            .arg(MpvErrorText(error)));
    std::lock_guard lock(FLock);
    FTrustFile = std::move(file);
}

void TMediaPlayer::TCore::SetFileName(const QString& Address)
{
    std::lock_guard open(FOpenLock);
    {
        std::lock_guard lock(FLock);
        FFileName = Address;
    }
    Open(Address);
}

void TMediaPlayer::TCore::Play()
{
    std::unique_lock open(FOpenLock, std::try_to_lock);
    if (!open.owns_lock())
        return;   // another thread is opening; its own Play follows
    bool mediaOpen = false;
    QString address;
    {
        std::lock_guard lock(FLock);
        if (FClosing || FState != TMediaState::Stopped)
            return;
        mediaOpen = FMediaOpen;
        address = FFileName;
    }
    if (!mediaOpen && !Open(address))
        return;
    Mpv().set_property_string(FHandle, "pause", "no");
    std::lock_guard lock(FLock);
    // A Stop, or the stream's end, may have come in between.
    if (FMediaOpen && !FClosing)
        FState = TMediaState::Playing;
}

void TMediaPlayer::TCore::Stop()
{
    {
        std::lock_guard lock(FLock);
        ++FStopCount;
        if (FOpenCancel)
            FOpenCancel->Cancel();
        FMediaOpen = false;
        FCurrentEntry = 0;
        ResetBridgeLocked();
        StopCoreLocked();
        if (FState != TMediaState::Unavailable)
            FState = TMediaState::Stopped;
        // Under the lock: a waiter let go here may go on to end the player,
        // and the core with it.
        FChanged.notify_all();
    }
}

bool TMediaPlayer::TCore::Open(const QString& Address)
{
    uint64_t stopsBefore = 0;
    {
        std::lock_guard lock(FLock);
        // Whatever was open is discarded, whether or not the new address opens.
        FState = TMediaState::Unavailable;
        FMediaOpen = false;
        FCurrentEntry = 0;
        ResetBridgeLocked();
        FLoads.Reset();
        FPlayedBefore = 0;
        FPlaybackTime = 0;
        FLastAudio.reset();
        stopsBefore = FStopCount;
        if (FClosing || !IsStreamAddress(Address)) {
            StopCoreLocked();
            FLastOpen = TOpenReport{};
            FLastOpen.Address = Address;
            FLastOpen.Failure = TStreamFailure::NotWebAddress;
            FLastOpen.Reason = StreamFailureText(TStreamFailure::NotWebAddress);
            return false;
        }
        FOpenCancel = std::make_shared<TCancellation>();
    }
    const auto deadline = Clock::now() + TMediaPlayer::OpenTimeout;
    TCancelToken token;
    {
        std::lock_guard lock(FLock);
        token = FOpenCancel;
    }
    // Playlists are followed here, each address asked once; libmpv gets the
    // audio's own address and asks for it again.
    const TResolvedStream stream = Resolve(Address, deadline, token);
    {
        std::lock_guard lock(FLock);
        FOpenCancel.reset();
        if (!stream.Found || FClosing || FStopCount != stopsBefore) {
            StopCoreLocked();
            FState = TMediaState::Unavailable;
            return false;
        }
    }
    {
        // libmpv runs a synchronous command at once but queues an asynchronous
        // one: a "stop" sent a moment ago (by Stop, or for a stream that ended)
        // or a reload of a dropped stream could run after the loadfile below
        // and replace the new stream. Wait for those to be done first; they
        // take milliseconds.
        std::unique_lock lock(FLock);
        if (!FChanged.wait_until(lock, deadline, [this] { return FPendingCommands == 0 || FClosing; }) ||
            FClosing || FStopCount != stopsBefore) {
            FState = TMediaState::Unavailable;
            return false;
        }
    }

    // Loaded paused: the audio output comes up and the stream is buffered, and
    // Play then only has to unpause, so the caller reads Playing right after it.
    Mpv().set_property_string(FHandle, "pause", "yes");
    const QByteArray url = stream.Address.toUtf8();
    const char* command[] = {"loadfile", url.constData(), "replace", nullptr};
    mpv_node result{};
    int64_t entry = 0;
    if (Mpv().command_ret(FHandle, command, &result) >= 0) {
        mpv_event_command reply{};
        reply.result = result;
        entry = LoadedEntry(reply);
        Mpv().free_node_contents(&result);
    }

    std::unique_lock lock(FLock);
    bool opened = false;
    while (entry != 0 && !FClosing && FStopCount == stopsBefore && Clock::now() < deadline) {
        const TLoadTracker::TOutcome outcome = FLoads.Resolve(entry);
        if (outcome == TLoadTracker::TOutcome::Failed)
            break;
        if (outcome == TLoadTracker::TOutcome::Pending) {
            FChanged.wait_until(lock, deadline);
            continue;
        }
        // Ready by the events; confirm with the core itself, outside the lock
        // (the event thread needs it): the audio output may have failed just
        // after the load, and a playlist may only lead to http and https.
        lock.unlock();
        const bool audioUp = !StringProperty(FHandle, "current-ao").isEmpty();
        const bool safePath = IsStreamAddress(StringProperty(FHandle, "path"));
        lock.lock();
        if (!safePath)
            break;
        if (audioUp) {
            opened = !FClosing && FStopCount == stopsBefore &&
                     FLoads.Resolve(entry) == TLoadTracker::TOutcome::Ready;
            break;
        }
        // Not up after all: look again after the next event, or shortly.
        FChanged.wait_for(lock, std::chrono::milliseconds(50));
    }
    if (opened) {
        FMediaOpen = true;
        FCurrentEntry = entry;
        FState = TMediaState::Stopped;
        return true;
    }
    if (!FLastOpen.Tried.empty() && !FClosing && FStopCount == stopsBefore) {
        FLastOpen.Opened = false;
        FLastOpen.Failure = TStreamFailure::DoesNotPlay;
        FLastOpen.Reason = Clock::now() >= deadline ? QStringLiteral("the audio did not start in time")
                                                    : QStringLiteral("the audio could not be played");
        FLastOpen.Tried.back().Failure = FLastOpen.Failure;
        FLastOpen.Tried.back().Reason = FLastOpen.Reason;
    }
    // Cancels a load still under way, and any playlist entries after it.
    StopCoreLocked();
    FState = TMediaState::Unavailable;
    if (!FClosing && FStopCount == stopsBefore)
        qCWarning(LogMedia).noquote() << "Could not open the stream" << AddressForLog(Address)
                                      << (Clock::now() >= deadline ? "in time" : "(see above)");
    return false;
}

TResolvedStream TMediaPlayer::TCore::Resolve(const QString& Address, Clock::time_point Deadline,
                                             const TCancelToken& Token)
{
    TResolvedStream stream;
    try {
        stream = TStreamResolver(FHttp, Token).Resolve(Address, Deadline);
    } catch (const ENetHTTPCancelled&) {
        stream.Report.Address = Address;
        stream.Report.Failure = TStreamFailure::Other;
        stream.Report.Reason = QStringLiteral("cancelled");
        std::lock_guard lock(FLock);
        FLastOpen = stream.Report;
        return stream;
    } catch (const EAppError& error) {
        stream.Report.Address = Address;
        stream.Report.Failure = TStreamFailure::Other;
        stream.Report.Reason = WithPasswordsMasked(error.Message());
    }
    if (!stream.Found)
        qCWarning(LogMedia).noquote() << "Could not open the stream" << AddressForLog(Address) + u':'
                                      << WithPasswordsMasked(stream.Report.Reason);
    std::lock_guard lock(FLock);
    FLastOpen = stream.Report;
    return stream;
}

void TMediaPlayer::TCore::RunRounds()
{
    std::unique_lock lock(FLock);
    while (!FQuit) {
        FChanged.wait(lock, [this] { return FQuit || (FRoundDue && !FClosing); });
        if (FQuit)
            return;
        FRoundDue = false;
        const uint64_t round = FRoundNumber;
        const QString address = FFileName;
        const auto deadline = std::min(Clock::now() + TMediaPlayer::OpenTimeout,
                                       FSilentSince ? *FSilentSince + TMediaPlayer::BridgeBound : Clock::now());
        FRoundCancel = std::make_shared<TCancellation>();
        const TCancelToken token = FRoundCancel;
        lock.unlock();
        // The same rules as the first open: a playlist fetched once a round,
        // each entry tried once.
        const TResolvedStream stream = Resolve(address, deadline, token);
        lock.lock();
        FRoundCancel.reset();
        if (FClosing || !FBridging || !FReloadInFlight || round != FRoundNumber)
            continue;   // stopped, reopened or given up meanwhile
        const QByteArray url = stream.Address.toUtf8();
        const char* command[] = {"loadfile", url.constData(), "replace", nullptr};
        if (stream.Found && Mpv().command_async(FHandle, ReloadReply, command) >= 0) {
            ++FPendingCommands;
            FReloadEntry = 0;
        } else {
            ReloadRoundFailedLocked();
        }
        // The event thread sleeps until its next time-out: it has a new one.
        Mpv().wakeup(FHandle);
    }
}

void TMediaPlayer::TCore::SetVolume(double Volume)
{
    // libmpv counts in percent. Asynchronous, so the caller never waits on the
    // core; the volume holds for every stream opened later.
    double percent = Volume * 100.0;
    Mpv().set_property_async(FHandle, 0, "volume", MPV_FORMAT_DOUBLE, &percent);
}

void TMediaPlayer::TCore::StopCoreLocked()
{
    const char* command[] = {"stop", nullptr};
    if (Mpv().command_async(FHandle, StopReply, command) >= 0)
        ++FPendingCommands;
}

void TMediaPlayer::TCore::CurrentStreamEndedLocked()
{
    FMediaOpen = false;
    FCurrentEntry = 0;
    ResetBridgeLocked();
    if (FState != TMediaState::Unavailable)
        FState = TMediaState::Stopped;
    // Nothing plays on: no further entry of the station's playlist either.
    StopCoreLocked();
}

void TMediaPlayer::TCore::ResetBridgeLocked()
{
    FRoundDue = false;
    ++FRoundNumber;
    if (FRoundCancel)
        FRoundCancel->Cancel();
    FSilentSince.reset();
    FBridging = false;
    FReloadInFlight = false;
    FReloadEntry = 0;
    FReloads = 0;
}

void TMediaPlayer::TCore::StartBridgeLocked()
{
    // The audio received before the drop has been played out. Until the bound
    // passes the listener hears a gap, not an end: keep Playing and reload.
    FBridging = true;
    if (!FSilentSince)
        FSilentSince = SilenceStartLocked();
    FNextReload = Clock::now();
    FReloadInFlight = false;
    FReloadEntry = 0;
    FReloads = 0;
    qCInfo(LogMedia).noquote() << "The stream" << AddressForLog(FFileName) << "ended; getting it back";
}

void TMediaPlayer::TCore::RunScheduleLocked()
{
    if (FState != TMediaState::Playing || !FSilentSince)
        return;
    if (Clock::now() >= *FSilentSince + TMediaPlayer::BridgeBound) {
        GiveUpLocked();
        return;
    }
    if (!FBridging || FReloadInFlight || Clock::now() < FNextReload)
        return;
    // The same address with the same rules as the first open, resolved on
    // the rounds' thread; unpaused, so it plays as soon as it is back.
    FLoads.Reset();
    FReloadInFlight = true;
    FReloadEntry = 0;
    ++FReloads;
    ++FRoundNumber;
    FRoundDue = true;
    FChanged.notify_all();
}

void TMediaPlayer::TCore::ReloadRoundFailedLocked()
{
    // The next round only after a pause, counted from this one's failure: a
    // station that is down is asked once a round, not continually.
    FReloadInFlight = false;
    FReloadEntry = 0;
    FNextReload = Clock::now() + TMediaPlayer::ReconnectPause;
    FChanged.notify_all();
}

void TMediaPlayer::TCore::CheckReloadLocked(std::unique_lock<std::mutex>& Lock)
{
    if (!FBridging || !FReloadInFlight || FReloadEntry == 0)
        return;
    int64_t entry = FReloadEntry;
    const TLoadTracker::TOutcome outcome = FLoads.Resolve(entry);
    if (outcome == TLoadTracker::TOutcome::Pending)
        return;
    if (outcome == TLoadTracker::TOutcome::Ready) {
        // As at the first open: a playlist may only lead to http and https.
        // Read outside the lock; the event thread is the only one bridging.
        Lock.unlock();
        const bool safePath = IsStreamAddress(StringProperty(FHandle, "path"));
        Lock.lock();
        if (!FBridging || FReloadEntry == 0)
            return;   // stopped or reopened meanwhile
        if (safePath) {
            qCInfo(LogMedia).noquote() << QStringLiteral("The stream %1 is back after %2 ms without audio (%3 reloads)")
                                              .arg(AddressForLog(FFileName))
                                              .arg(MillisecondsSince(*FSilentSince))
                                              .arg(FReloads);
            FBridging = false;
            FReloadInFlight = false;
            FReloadEntry = 0;
            FCurrentEntry = entry;
            if (!FPausedForCache)
                FSilentSince.reset();
            return;
        }
        StopCoreLocked();
    }
    ReloadRoundFailedLocked();
}

void TMediaPlayer::TCore::GiveUpLocked()
{
    qCWarning(LogMedia).noquote() << "No audio from" << AddressForLog(FFileName) << "for"
                                  << MillisecondsSince(*FSilentSince) << "ms: the stream is lost";
    FMediaOpen = false;
    FCurrentEntry = 0;
    ResetBridgeLocked();
    FState = TMediaState::Stopped;
    StopCoreLocked();
}

Clock::time_point TMediaPlayer::TCore::SilenceStartLocked() const
{
    const auto now = Clock::now();
    return FLastAudio ? std::min(now, *FLastAudio) : now;
}

double TMediaPlayer::TCore::SecondsToNextWakeLocked() const
{
    if (FState != TMediaState::Playing || !FSilentSince)
        return -1;
    Clock::time_point wake = *FSilentSince + TMediaPlayer::BridgeBound;
    if (FBridging && !FReloadInFlight)
        wake = std::min(wake, FNextReload);
    return std::max(0.0, std::chrono::duration<double>(wake - Clock::now()).count());
}

void TMediaPlayer::TCore::RunEvents()
{
    while (!FQuit) {
        double timeout = -1;
        {
            std::lock_guard lock(FLock);
            timeout = SecondsToNextWakeLocked();
        }
        const mpv_event* event = Mpv().wait_event(FHandle, timeout);
        if (event->event_id == MPV_EVENT_SHUTDOWN) {
            // The core is going away on its own: nothing can play any more.
            {
                std::lock_guard lock(FLock);
                FMediaOpen = false;
                FState = TMediaState::Unavailable;
                FClosing = true;
            }
            FChanged.notify_all();
            return;
        }
        if (event->event_id != MPV_EVENT_NONE)
            HandleEvent(*event);
        {
            std::unique_lock lock(FLock);
            if (!FClosing) {
                CheckReloadLocked(lock);
                RunScheduleLocked();
            }
        }
    }
}

void TMediaPlayer::TCore::LogMessage(const mpv_event_log_message& Message) const
{
    // libmpv and FFmpeg quote the address they fail on as they were given it.
    qCWarning(LogMedia).noquote() << "libmpv" << QString::fromUtf8(Message.prefix) + u':'
                                  << WithPasswordsMasked(QString::fromUtf8(Message.text).trimmed());
}

void TMediaPlayer::TCore::HandleEvent(const mpv_event& Event)
{
    {
        std::lock_guard lock(FLock);
        switch (Event.event_id) {
        case MPV_EVENT_LOG_MESSAGE:
            LogMessage(*static_cast<const mpv_event_log_message*>(Event.data));
            return;
        case MPV_EVENT_START_FILE:
            FLoads.FileStarted(static_cast<const mpv_event_start_file*>(Event.data)->playlist_entry_id);
            // A new load counts its playback time from zero.
            FPlayedBefore += FPlaybackTime;
            FPlaybackTime = 0;
            break;
        case MPV_EVENT_FILE_LOADED:
            FLoads.FileLoaded();
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            FLoads.PlaybackRestarted();
            break;
        case MPV_EVENT_END_FILE: {
            const auto& end = *static_cast<const mpv_event_end_file*>(Event.data);
            FLoads.FileEnded(end.playlist_entry_id, end);
            // Any reason counts: a live stream whose server went away ends with
            // "eof", a dropped connection with "error". libmpv ends it once
            // the audio received before has been played.
            if (FMediaOpen && !FBridging && end.playlist_entry_id == FCurrentEntry) {
                if (FState == TMediaState::Playing)
                    StartBridgeLocked();
                else
                    CurrentStreamEndedLocked();
            }
            break;
        }
        case MPV_EVENT_COMMAND_REPLY:
            if (Event.reply_userdata == ReloadReply) {
                --FPendingCommands;
                if (FBridging && FReloadInFlight && FReloadEntry == 0) {
                    const int64_t entry =
                        Event.error >= 0 ? LoadedEntry(*static_cast<const mpv_event_command*>(Event.data)) : 0;
                    if (entry != 0)
                        FReloadEntry = entry;
                    else
                        ReloadRoundFailedLocked();
                }
                break;
            }
            if (Event.reply_userdata != StopReply)
                return;
            --FPendingCommands;
            break;
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto& property = *static_cast<const mpv_event_property*>(Event.data);
            if (Event.reply_userdata == AudioOutputProperty)
                FLoads.AudioOutputChanged(IsNonEmptyString(property));
            if (Event.reply_userdata == PlaybackTimeProperty && property.format == MPV_FORMAT_DOUBLE &&
                property.data) {
                const double position = std::max(0.0, *static_cast<double*>(property.data));
                if (position > FPlaybackTime)
                    FLastAudio = Clock::now();
                FPlaybackTime = position;
            }
            if (Event.reply_userdata == PausedForCacheProperty) {
                // The audio received has run out while the stream is still
                // open (a stall, or libavformat picking up a dropped
                // connection): silence, bounded like a drop.
                FPausedForCache = IsSetFlag(property);
                if (FPausedForCache && FState == TMediaState::Playing && !FSilentSince)
                    FSilentSince = SilenceStartLocked();
                else if (!FPausedForCache && !FBridging)
                    FSilentSince.reset();
            }
            break;
        }
        default:
            return;
        }
    }
    FChanged.notify_all();
}

TMediaPlayer::TMediaPlayer() = default;

void TMediaPlayer::LoadBackEndInBackground()
{
    PreloadMpvLibrary();
}

void TMediaPlayer::LoadBackEnd()
{
    Mpv();
}

TMediaPlayer::~TMediaPlayer()
{
    TCore* core = nullptr;
    {
        // Waits for a core being started on another thread (no network in it).
        std::lock_guard lock(FCoreLock);
        FClosing = true;
        core = FCore.get();
    }
    if (core)
        core->BeginClose();
    // The calls inside the core return at once now; the core goes after them.
    std::unique_lock lock(FCoreLock);
    FCallsEnded.wait(lock, [this] { return FCallsInFlight == 0; });
}

TMediaPlayer::TCall::TCall(TMediaPlayer& Player, bool StartCore) : FPlayer(Player)
{
    std::lock_guard lock(Player.FCoreLock);
    if (Player.FClosing)
        return;
    if (StartCore && !Player.FCore)
        Player.StartCoreLocked();
    FCore = Player.FCore.get();
    if (FCore)
        ++Player.FCallsInFlight;
}

TMediaPlayer::TCall::~TCall()
{
    if (!FCore)
        return;
    // Notified under the lock: the player's destruction may end the moment it
    // sees the count at 0, and with it the condition variable, so nothing of
    // this call may touch the player once the lock is let go.
    std::lock_guard lock(FPlayer.FCoreLock);
    --FPlayer.FCallsInFlight;
    FPlayer.FCallsEnded.notify_all();
}

void TMediaPlayer::StartCoreLocked()
{
    auto core = std::make_unique<TCore>();
    if (!FTrustedCA.isEmpty())
        core->AddTrustedCA(FTrustedCA);
    FCore = std::move(core);
    FStartedCore.store(FCore.get(), std::memory_order_release);
    // After the core is published: a volume set meanwhile is not lost.
    FCore->SetVolume(FVolume.load());
}

QString TMediaPlayer::FileName() const
{
    const TCore* core = StartedCore();
    return core ? core->FileName() : QString();
}

void TMediaPlayer::SetFileName(const QString& FileName)
{
    const TCall call(*this, true);
    if (!call.Core())
        throw EAppError(QStringLiteral("The audio player is closing."));
    call.Core()->SetFileName(FileName);
}

void TMediaPlayer::Play()
{
    // Nothing was ever opened: Unavailable, so there is nothing to start.
    const TCall call(*this, false);
    if (call.Core())
        call.Core()->Play();
}

void TMediaPlayer::Stop()
{
    if (TCore* core = StartedCore())
        core->Stop();
}

TMediaState TMediaPlayer::State() const
{
    const TCore* core = StartedCore();
    return core ? core->State() : TMediaState::Unavailable;
}

void TMediaPlayer::AddTrustedCA(const QByteArray& Pem)
{
    TCore* core = nullptr;
    {
        // A core started from here on takes these authorities with the rest.
        std::lock_guard lock(FCoreLock);
        FTrustedCA += Pem;
        core = FCore.get();
    }
    if (core)
        core->AddTrustedCA(Pem);
}

TOpenReport TMediaPlayer::LastOpen() const
{
    const TCore* core = StartedCore();
    return core ? core->LastOpen() : TOpenReport{};
}

std::chrono::milliseconds TMediaPlayer::PlayedAudio() const
{
    const TCore* core = StartedCore();
    return core ? core->PlayedAudio() : std::chrono::milliseconds(0);
}

TMediaPlayer::TStreamFormat TMediaPlayer::StreamFormat() const
{
    const TCore* core = StartedCore();
    return core ? core->StreamFormat() : TStreamFormat{};
}

double TMediaPlayer::Volume() const
{
    return FVolume.load();
}

void TMediaPlayer::SetVolume(double Volume)
{
    if (std::isnan(Volume))
        return;
    FVolume = std::clamp(Volume, 0.0, 1.0);
    if (TCore* core = StartedCore())
        core->SetVolume(FVolume.load());
}
