#include "platform/media/media_player.h"

#include "core/address_kind.h"
#include "core/app_error.h"
#include "core/log_categories.h"
#include "platform/media/gst_library.h"
#include "platform/media/gst_pipeline.h"
#include "platform/media/playback_core.h"
#include "platform/media/stream_address.h"

#include <algorithm>
#include <cmath>

namespace {

using Clock = std::chrono::steady_clock;

// How often the control thread looks at the output's position when the bus
// is quiet: the resolution of PlayedAudio and of the silence's start.
constexpr std::chrono::milliseconds ControlTick{50};
// No audio out for this long while playing is a silence: the pipeline is
// paused until audio comes again, so that it goes on where it stopped.
constexpr std::chrono::milliseconds SilenceAfter{250};

qint64 MillisecondsSince(Clock::time_point Start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - Start).count();
}

QString ErrorText(const TGstFunctions& Gst, GstMessage* Message)
{
    GError* error = nullptr;
    gchar* debug = nullptr;
    Gst.gst_message_parse_error(Message, &error, &debug);
    const QString text = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    if (error)
        Gst.g_error_free(error);
    Gst.g_free(debug);
    return text;
}

}   // namespace

TMediaPlayer::TCore::TCore()
{
    Gst();   // throws when GStreamer cannot be loaded or started
    try {
        FOutput = ChosenAudioOutput();
    } catch (const EAppError& error) {
        FOutputProblem = error.Message();
    }
    FControl = std::thread([this] { RunControl(); });
}

void TMediaPlayer::TCore::BeginClose()
{
    std::lock_guard lock(FLock);
    FClosing = true;
    if (FSession)
        FSession->Cancel->Cancel();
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
    {
        std::lock_guard lock(FLock);
        RetireLocked();
        FQuit = true;
        FChanged.notify_all();
    }
    // It tears every session down on its way out.
    FControl.join();
}

QString TMediaPlayer::TCore::FileName() const
{
    std::lock_guard lock(FLock);
    return FFileName;
}

std::chrono::milliseconds TMediaPlayer::TCore::PlayedAudio() const
{
    std::lock_guard lock(FLock);
    return std::chrono::milliseconds(FPlayedNs / 1000000);
}

TOpenReport TMediaPlayer::TCore::LastOpen() const
{
    std::lock_guard lock(FLock);
    return FLastOpen;
}

TMediaPlayer::TStreamFormat TMediaPlayer::TCore::StreamFormat() const
{
    TStreamFormat format;
    std::lock_guard lock(FLock);
    if (!FSession || !FMediaOpen || !FSession->Pipeline)
        return format;
    format.Address = FSession->AudioAddress;
    // The addresses the open led to: each one that was not a playlist.
    for (const TTriedAddress& tried : FLastOpen.Tried)
        if (!tried.Playlist)
            format.Playlist.append(tried.Address);
    const TGstPipeline& pipeline = *FSession->Pipeline;
    format.Codec = CodecName(pipeline.Format());
    format.SampleRate = pipeline.SampleRate();
    format.Channels = pipeline.Channels();
    format.BitRate = FSession->BitRate;
    return format;
}

void TMediaPlayer::TCore::AddTrustedCA(const QByteArray& Pem)
{
    // Held so that no open reads the authorities while they change.
    std::lock_guard open(FOpenLock);
    FHttp.AddTrustedCA(Pem);
}

void TMediaPlayer::TCore::SetVolume(double Volume)
{
    std::lock_guard lock(FLock);
    FVolume = Volume;
    if (FSession && FSession->Pipeline)
        FSession->Pipeline->SetVolume(Volume);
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
    std::lock_guard lock(FLock);
    // A Stop, or the stream's end, may have come in between.
    if (!FMediaOpen || FClosing || !FSession || !FSession->Pipeline)
        return;
    FSession->Pipeline->SetState(GST_STATE_PLAYING);
    FLastAudio = Clock::now();
    FPausedForSilence = false;
    FState = TMediaState::Playing;
    FChanged.notify_all();
}

void TMediaPlayer::TCore::Stop()
{
    std::lock_guard lock(FLock);
    ++FStopCount;
    RetireLocked();
    FMediaOpen = false;
    if (FState != TMediaState::Unavailable)
        FState = TMediaState::Stopped;
    // Under the lock: a waiter let go here may go on to end the player, and
    // the core with it.
    FChanged.notify_all();
}

void TMediaPlayer::TCore::RetireLocked()
{
    if (!FSession)
        return;
    // The transfer ends at once; the pipeline (which a feeder waiting for
    // room leaves when it stops) goes on the control thread.
    FSession->Cancel->Cancel();
    FRetired.push_back(std::move(FSession));
    FSession.reset();
    FPausedForSilence = false;
    FChanged.notify_all();
}

void TMediaPlayer::TCore::LoseStreamLocked(const QString& Why)
{
    qCWarning(LogMedia).noquote() << "The stream" << AddressForLog(FFileName) << Why;
    RetireLocked();
    FMediaOpen = false;
    if (FState != TMediaState::Unavailable)
        FState = TMediaState::Stopped;
}

bool TMediaPlayer::TCore::Open(const QString& Address)
{
    std::unique_lock lock(FLock);
    // Whatever was open is discarded, whether or not the new address opens.
    RetireLocked();
    FState = TMediaState::Unavailable;
    FMediaOpen = false;
    FPlayedNs = 0;
    FLastPositionNs = 0;
    FLastTick.reset();
    FLastAudio.reset();
    const uint64_t stopsBefore = FStopCount;
    FLastOpen = TOpenReport{};
    FLastOpen.Address = Address;
    if (FClosing)
        return false;
    if (!IsStreamAddress(Address)) {
        FLastOpen.Failure = TStreamFailure::NotWebAddress;
        FLastOpen.Reason = StreamFailureText(TStreamFailure::NotWebAddress);
        qCWarning(LogMedia).noquote() << "Could not open the stream" << AddressForLog(Address) + u':'
                                      << FLastOpen.Reason;
        return false;
    }
    if (!FOutput) {
        FLastOpen.Failure = TStreamFailure::DoesNotPlay;
        FLastOpen.Reason = FOutputProblem;
        qCWarning(LogMedia).noquote() << FOutputProblem;
        return false;
    }

    auto session = std::make_shared<TSession>();
    session->Id = FNextSessionId++;
    session->Address = Address;
    FSession = session;
    session->Feeder = std::thread([this, session] { Feed(session); });

    const auto deadline = Clock::now() + TMediaPlayer::OpenTimeout;
    const bool settled = FChanged.wait_until(lock, deadline, [&] {
        return session->Prerolled || session->Failed || session->FeederDone || FClosing ||
               FStopCount != stopsBefore || FSession != session;
    });
    const bool current = !FClosing && FStopCount == stopsBefore && FSession == session;
    if (current && session->Prerolled && !session->Failed) {
        FMediaOpen = true;
        FState = TMediaState::Stopped;
        return true;
    }
    if (current) {
        if (!settled) {
            FLastOpen.Failure = TStreamFailure::TimedOut;
            FLastOpen.Reason = QStringLiteral("the audio did not start within %1 s")
                                   .arg(TMediaPlayer::OpenTimeout.count() / 1000);
        } else if (FLastOpen.Reason.isEmpty()) {
            FLastOpen.Failure = TStreamFailure::DoesNotPlay;
            FLastOpen.Reason = QStringLiteral("the stream ended before its audio played");
        }
        qCWarning(LogMedia).noquote() << "Could not open the stream" << AddressForLog(Address) + u':'
                                      << WithPasswordsMasked(FLastOpen.Reason);
        RetireLocked();
    }
    FState = TMediaState::Unavailable;
    return false;
}

void TMediaPlayer::TCore::RunControl()
{
    const TGstFunctions& gst = Gst();
    std::unique_lock lock(FLock);
    while (true) {
        std::vector<TSessionPtr> retired;
        retired.swap(FRetired);
        if (!retired.empty()) {
            lock.unlock();
            TearDown(std::move(retired));
            lock.lock();
            continue;
        }
        if (FQuit)
            return;
        const TSessionPtr session = FSession;
        TGstPipeline* pipeline = session ? session->Pipeline.get() : nullptr;
        if (!pipeline) {
            FChanged.wait_for(lock, ControlTick, [this] { return FQuit || !FRetired.empty(); });
            continue;
        }
        // The pipeline stays while the session is current or waits here to
        // be torn down: only this thread tears sessions down.
        lock.unlock();
        GstMessage* message = pipeline->NextMessage(ControlTick);
        const qint64 position = pipeline->PositionNs();
        lock.lock();
        if (message) {
            HandleMessage(session, message);
            gst.gst_mini_object_unref(GST_MINI_OBJECT_CAST(message));
        }
        if (FSession == session)
            WatchPositionLocked(session, position);
    }
}

void TMediaPlayer::TCore::HandleMessage(const TSessionPtr& Session, GstMessage* Message)
{
    const TGstFunctions& gst = Gst();
    switch (GST_MESSAGE_TYPE(Message)) {
    case GST_MESSAGE_ASYNC_DONE:
        // The output has the first audio (or, after a silence, audio again).
        if (!Session->Prerolled) {
            Session->Prerolled = true;
            FChanged.notify_all();
        }
        break;
    case GST_MESSAGE_TAG:
        if (const qint64 bitRate = TGstPipeline::BitRateOf(Message); bitRate > 0)
            Session->BitRate = bitRate;
        break;
    case GST_MESSAGE_ERROR: {
        const QString error = ErrorText(gst, Message);
        const QString source = QString::fromUtf8(GST_OBJECT_NAME(GST_MESSAGE_SRC(Message)));
        if (FSession != Session)
            break;
        if (!Session->Prerolled) {
            Session->Failed = true;
            FLastOpen.Opened = false;
            FLastOpen.Failure = TStreamFailure::DoesNotPlay;
            FLastOpen.Reason = QStringLiteral("the audio could not be played (%1: %2)").arg(source, error);
            if (!FLastOpen.Tried.empty()) {
                FLastOpen.Tried.back().Failure = FLastOpen.Failure;
                FLastOpen.Tried.back().Reason = FLastOpen.Reason;
            }
            FChanged.notify_all();
        } else {
            LoseStreamLocked(QStringLiteral("could not be played on (%1: %2)").arg(source, error));
        }
        break;
    }
    default:
        break;
    }
}

void TMediaPlayer::TCore::WatchPositionLocked(const TSessionPtr& Session, qint64 PositionNs)
{
    const auto now = Clock::now();
    if (PositionNs >= 0) {
        // Played audio is the time the position moved on, never more than
        // the clock did: at a chained Ogg stream's next part, or after a
        // reconnection, the position may start over or jump.
        if (PositionNs > FLastPositionNs) {
            const qint64 clockNs = FLastTick ? qint64(std::chrono::nanoseconds(now - *FLastTick).count()) : 0;
            FPlayedNs += std::min(PositionNs - FLastPositionNs, clockNs + 5 * qint64(GST_MSECOND));
            FLastAudio = now;
        }
        FLastPositionNs = PositionNs;
    }
    FLastTick = now;
    if (FState != TMediaState::Playing || !Session->Pipeline)
        return;
    if (FPausedForSilence && Session->DataAfterSilence) {
        // Audio again: play on from where the silence began.
        Session->DataAfterSilence = false;
        FPausedForSilence = false;
        Session->Pipeline->SetState(GST_STATE_PLAYING);
        FLastAudio = now;
        return;
    }
    if (!FLastAudio)
        FLastAudio = now;
    const auto silentFor = now - *FLastAudio;
    if (silentFor >= TMediaPlayer::BridgeBound) {
        LoseStreamLocked(QStringLiteral("gave no audio for %1 ms: the stream is lost").arg(MillisecondsSince(*FLastAudio)));
        return;
    }
    if (silentFor >= SilenceAfter && !FPausedForSilence) {
        // Paused, the pipeline's clock stands still: the audio that comes
        // back plays in time instead of being late.
        FPausedForSilence = true;
        Session->DataAfterSilence = false;
        Session->Pipeline->SetState(GST_STATE_PAUSED);
        FChanged.notify_all();
    }
}

void TMediaPlayer::TCore::LogStreamBackLocked(const QString& Address) const
{
    const qint64 silentMs = FPausedForSilence && FLastAudio ? MillisecondsSince(*FLastAudio) : 0;
    qCInfo(LogMedia).noquote() << QStringLiteral("The stream %1 is back after %2 ms without audio")
                                      .arg(AddressForLog(Address))
                                      .arg(silentMs);
}

void TMediaPlayer::TCore::TearDown(std::vector<TSessionPtr> Sessions)
{
    for (const TSessionPtr& session : Sessions) {
        session->Cancel->Cancel();
        {
            // A feeder waiting for room in the app source leaves once the
            // pipeline stops; one building its pipeline sees the session retired.
            std::lock_guard lock(FLock);
            if (session->Pipeline)
                session->Pipeline->SetState(GST_STATE_NULL);
            FChanged.notify_all();
        }
        if (session->Feeder.joinable())
            session->Feeder.join();
        std::unique_ptr<TGstPipeline> pipeline;
        {
            std::lock_guard lock(FLock);
            pipeline = std::move(session->Pipeline);
        }
        pipeline.reset();
    }
}

TMediaPlayer::TMediaPlayer() = default;

void TMediaPlayer::LoadBackEndInBackground()
{
    // With the plug-ins every stream needs, and the output's: the first open
    // then loads only its format's own.
    QStringList plugins = TGstPipeline::CommonPlugins();
    try {
        plugins += ChosenAudioOutput().Plugins;
    } catch (const EAppError&) {
        // Said by the first open.
    }
    PreloadGstLibrary(plugins);
}

void TMediaPlayer::LoadBackEnd()
{
    Gst();
}

QStringList TMediaPlayer::LoadedPlugins()
{
    return ::LoadedPlugins();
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
