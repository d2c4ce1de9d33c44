#include "platform/media/media_player.h"

#include "platform/media/load_tracker.h"
#include "platform/media/mpv_handle.h"
#include "platform/media/mpv_settings.h"
#include "platform/media/stream_address.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// Property-change ids of the observed properties, and the reply id of "stop".
enum : uint64_t { AudioOutputProperty = 1, DemuxerCacheProperty = 2, StopReply = 3 };

bool IsNonEmptyString(const mpv_event_property& Property)
{
    return Property.format == MPV_FORMAT_STRING && Property.data &&
           *static_cast<char**>(Property.data) && **static_cast<char**>(Property.data);
}

// The "eof" flag of a demuxer-cache-state node: the demuxer has read the last
// byte of the stream, that is, a live stream's connection has closed.
bool DemuxerHitEnd(const mpv_event_property& Property)
{
    if (Property.format != MPV_FORMAT_NODE || !Property.data)
        return false;
    const auto* node = static_cast<const mpv_node*>(Property.data);
    if (node->format != MPV_FORMAT_NODE_MAP || !node->u.list)
        return false;
    const mpv_node_list& map = *node->u.list;
    for (int i = 0; i < map.num; ++i)
        if (std::strcmp(map.keys[i], "eof") == 0 && map.values[i].format == MPV_FORMAT_FLAG)
            return map.values[i].u.flag != 0;
    return false;
}

// A string property, read on the calling thread (never the user-interface
// thread: this can wait for the core).
QString StringProperty(mpv_handle* Handle, const char* Name)
{
    char* value = mpv_get_property_string(Handle, Name);
    const QString text = value ? QString::fromUtf8(value) : QString();
    mpv_free(value);
    return text;
}

}   // namespace

class TMediaPlayer::TCore {
public:
    TCore();
    ~TCore();

    QString FileName() const;
    void SetFileName(const QString& Address);
    void Play();
    void Stop();
    TMediaState State() const { return FState.load(); }
    double Volume() const { return FVolume.load(); }
    void SetVolume(double Volume);

private:
    // Opens Address paused. Caller holds FOpenLock.
    bool Open(const QString& Address);
    // Tells libmpv to stop and forget its playlist, without waiting. Caller
    // holds FLock, which keeps the command in order with the next loadfile.
    void StopCoreLocked();
    // The stream that was open has ended. Caller holds FLock.
    void CurrentStreamEndedLocked();

    void RunEvents();
    void HandleEvent(const mpv_event& Event);

    TMpvHandle FMpv;
    mpv_handle* FHandle = nullptr;

    // One opener at a time: SetFileName, or a Play that reopens.
    std::mutex FOpenLock;

    // Everything below is shared by the calling threads and the event thread.
    mutable std::mutex FLock;
    std::condition_variable FChanged;
    QString FFileName;
    TLoadTracker FLoads;
    bool FMediaOpen = false;      // an opened stream is loaded in libmpv
    int64_t FCurrentEntry = 0;    // its playlist entry, while FMediaOpen
    uint64_t FStopCount = 0;      // lets an open notice a Stop made meanwhile
    int FPendingStops = 0;        // "stop" commands sent and not yet done
    bool FClosing = false;        // the player is being destroyed

    // Written under FLock, read without it.
    std::atomic<TMediaState> FState{TMediaState::Unavailable};

    std::atomic<double> FVolume{1.0};
    std::atomic<bool> FQuit{false};
    std::thread FEventThread;     // last: started when everything else exists
};

TMediaPlayer::TCore::TCore()
{
    FHandle = FMpv.Get();
    ApplySafeSettings(FMpv);
    FMpv.Initialize();
    mpv_observe_property(FHandle, AudioOutputProperty, "current-ao", MPV_FORMAT_STRING);
    mpv_observe_property(FHandle, DemuxerCacheProperty, "demuxer-cache-state", MPV_FORMAT_NODE);
    FEventThread = std::thread([this] { RunEvents(); });
}

TMediaPlayer::TCore::~TCore()
{
    {
        std::lock_guard lock(FLock);
        FClosing = true;
    }
    FChanged.notify_all();
    {
        // Waits for an open under way on another thread: it sees FClosing and
        // gives up at once.
        std::lock_guard open(FOpenLock);
    }
    // mpv_terminate_destroy (FMpv's destructor) must not run while the event
    // thread waits in mpv_wait_event: wake it, let it leave, then destroy.
    FQuit = true;
    mpv_wakeup(FHandle);
    FEventThread.join();
}

QString TMediaPlayer::TCore::FileName() const
{
    std::lock_guard lock(FLock);
    return FFileName;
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
    mpv_set_property_string(FHandle, "pause", "no");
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
        FMediaOpen = false;
        FCurrentEntry = 0;
        StopCoreLocked();
        if (FState != TMediaState::Unavailable)
            FState = TMediaState::Stopped;
    }
    FChanged.notify_all();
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
        FLoads.Reset();
        stopsBefore = FStopCount;
        if (FClosing || !IsStreamAddress(Address)) {
            StopCoreLocked();
            return false;
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + TMediaPlayer::OpenTimeout;
    {
        // libmpv runs a synchronous command at once but queues an asynchronous
        // one: a "stop" sent a moment ago (by Stop, or for a stream that ended)
        // could run after the loadfile below and unload the new stream. Wait
        // for those to be done first; they take milliseconds.
        std::unique_lock lock(FLock);
        if (!FChanged.wait_until(lock, deadline, [this] { return FPendingStops == 0 || FClosing; }) ||
            FClosing || FStopCount != stopsBefore) {
            FState = TMediaState::Unavailable;
            return false;
        }
    }

    // Loaded paused: the audio output comes up and the stream is buffered, and
    // Play then only has to unpause, so the caller reads Playing right after it.
    mpv_set_property_string(FHandle, "pause", "yes");
    const QByteArray url = Address.toUtf8();
    const char* command[] = {"loadfile", url.constData(), "replace", nullptr};
    mpv_node result{};
    int64_t entry = 0;
    if (mpv_command_ret(FHandle, command, &result) >= 0) {
        if (result.format == MPV_FORMAT_NODE_MAP && result.u.list)
            for (int i = 0; i < result.u.list->num; ++i)
                if (std::strcmp(result.u.list->keys[i], "playlist_entry_id") == 0 &&
                    result.u.list->values[i].format == MPV_FORMAT_INT64)
                    entry = result.u.list->values[i].u.int64;
        mpv_free_node_contents(&result);
    }

    std::unique_lock lock(FLock);
    bool opened = false;
    while (entry != 0 && !FClosing && FStopCount == stopsBefore &&
           std::chrono::steady_clock::now() < deadline) {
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
    // Cancels a load still under way, and any playlist entries after it.
    StopCoreLocked();
    FState = TMediaState::Unavailable;
    return false;
}

void TMediaPlayer::TCore::SetVolume(double Volume)
{
    if (std::isnan(Volume))
        return;
    FVolume = std::clamp(Volume, 0.0, 1.0);
    // libmpv counts in percent. Asynchronous, so the caller never waits on the
    // core; the volume holds for every stream opened later.
    double percent = FVolume * 100.0;
    mpv_set_property_async(FHandle, 0, "volume", MPV_FORMAT_DOUBLE, &percent);
}

void TMediaPlayer::TCore::StopCoreLocked()
{
    const char* command[] = {"stop", nullptr};
    if (mpv_command_async(FHandle, StopReply, command) >= 0)
        ++FPendingStops;
}

void TMediaPlayer::TCore::CurrentStreamEndedLocked()
{
    FMediaOpen = false;
    FCurrentEntry = 0;
    if (FState != TMediaState::Unavailable)
        FState = TMediaState::Stopped;
    // Nothing plays on: neither the rest of the buffer nor a further entry of
    // the station's playlist.
    StopCoreLocked();
}

void TMediaPlayer::TCore::RunEvents()
{
    while (!FQuit) {
        const mpv_event* event = mpv_wait_event(FHandle, -1);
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
    }
}

void TMediaPlayer::TCore::HandleEvent(const mpv_event& Event)
{
    {
        std::lock_guard lock(FLock);
        switch (Event.event_id) {
        case MPV_EVENT_START_FILE:
            FLoads.FileStarted(static_cast<const mpv_event_start_file*>(Event.data)->playlist_entry_id);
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
            // "eof", a dropped connection with "error".
            if (FMediaOpen && end.playlist_entry_id == FCurrentEntry)
                CurrentStreamEndedLocked();
            break;
        }
        case MPV_EVENT_COMMAND_REPLY:
            if (Event.reply_userdata != StopReply)
                return;
            --FPendingStops;
            break;
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto& property = *static_cast<const mpv_event_property*>(Event.data);
            if (Event.reply_userdata == AudioOutputProperty)
                FLoads.AudioOutputChanged(IsNonEmptyString(property));
            // The connection of the open stream has closed: a live stream does
            // not come back, so it ends now rather than when the audio already
            // buffered runs out, seconds later.
            if (Event.reply_userdata == DemuxerCacheProperty && FMediaOpen &&
                DemuxerHitEnd(property))
                CurrentStreamEndedLocked();
            break;
        }
        default:
            return;
        }
    }
    FChanged.notify_all();
}

TMediaPlayer::TMediaPlayer()
    : FCore(std::make_unique<TCore>())
{
}

TMediaPlayer::~TMediaPlayer() = default;

QString TMediaPlayer::FileName() const
{
    return FCore->FileName();
}

void TMediaPlayer::SetFileName(const QString& FileName)
{
    FCore->SetFileName(FileName);
}

void TMediaPlayer::Play()
{
    FCore->Play();
}

void TMediaPlayer::Stop()
{
    FCore->Stop();
}

TMediaState TMediaPlayer::State() const
{
    return FCore->State();
}

double TMediaPlayer::Volume() const
{
    return FCore->Volume();
}

void TMediaPlayer::SetVolume(double Volume)
{
    FCore->SetVolume(Volume);
}
