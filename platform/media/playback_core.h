#pragma once

// The media player's core over GStreamer (private to platform/media): one
// open stream at a time, as a session of its own. A session's feeding
// thread resolves the address with the player's HTTP client, builds the
// pipeline the audio needs and pushes the bytes into it; when the transfer
// drops while playing, it gets the stream back in rounds. The core's control
// thread reads the pipeline's bus, watches the output's position (played
// audio, silence), pauses the pipeline while no audio comes (so that the
// stream goes on where it stopped when it comes back) and gives a lost stream
// up after BridgeBound of silence. Sessions that are done are torn down on
// the control thread, never on a caller's.
//
// Lock order: FOpenLock, then FLock. No GStreamer thread ever takes FLock.

#include "platform/http/net_http_client.h"
#include "platform/media/audio_output.h"
#include "platform/media/gst_pipeline.h"
#include "platform/media/media_player.h"
#include "platform/media/stream_resolver.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class TMediaPlayer::TCore {
public:
    using Clock = std::chrono::steady_clock;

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
    void SetVolume(double Volume);

private:
    struct TSession {
        uint64_t Id = 0;
        QString Address;                      // FileName when it was opened
        TCancelToken Cancel = std::make_shared<TCancellation>();
        std::thread Feeder;
        // Below: under FLock.
        std::unique_ptr<TGstPipeline> Pipeline;   // once the audio's format is known
        QString AudioAddress;                 // the address whose audio plays
        bool Prerolled = false;               // the output has the first audio
        bool Failed = false;                  // the open cannot succeed
        bool FeederDone = false;
        bool DataAfterSilence = false;        // audio arrived while paused for silence
        qint64 BitRate = 0;                   // as the last tag message said it
        TOpenReport Report;                   // what the open met (or the last round)
    };
    using TSessionPtr = std::shared_ptr<TSession>;

    // Opens Address paused. Caller holds FOpenLock.
    bool Open(const QString& Address);
    // The current session ends (stopped, reopened, lost): its transfer stops
    // now, its pipeline goes on the control thread. Caller holds FLock.
    void RetireLocked();
    // Ends the stream that was open because it ended or was lost. Caller holds FLock.
    void LoseStreamLocked(const QString& Why);

    // The feeding thread of Session (stream_feed.cpp).
    void Feed(TSessionPtr Session);
    class TFeedTaker;
    // One resolve of the session's address with its audio fed on. True when
    // audio was found (and played until the transfer ended).
    bool FeedOnce(const TSessionPtr& Session, Clock::time_point Deadline, bool Reconnecting);
    // An HLS stream: its playlists and segments fetched by the player itself
    // and fed on (hls_feed.cpp). True when it played until it ended.
    bool FeedHls(const TSessionPtr& Session, const TResolvedStream& Stream, bool Reconnecting, TOpenReport& Report);
    // Waits until Until while Session is current; false when it no longer is.
    bool WaitWhileCurrent(const TSessionPtr& Session, Clock::time_point Until);
    // Waits for a round's pause; false when the session ended meanwhile.
    bool WaitForNextRound(const TSessionPtr& Session, Clock::time_point Until);

    // Says in the log how long the stream was away. Caller holds FLock.
    void LogStreamBackLocked(const QString& Address) const;

    // The control thread.
    void RunControl();
    void HandleMessage(const TSessionPtr& Session, GstMessage* Message);
    void WatchPositionLocked(const TSessionPtr& Session, qint64 PositionNs);
    void TearDown(std::vector<TSessionPtr> Sessions);

    TNetHTTPClient FHttp;
    std::optional<TAudioOutput> FOutput;   // empty: TOLVANE_AUDIO_OUTPUT names none the player knows
    QString FOutputProblem;

    // One opener at a time: SetFileName, or a Play that reopens.
    std::mutex FOpenLock;

    mutable std::mutex FLock;
    std::condition_variable FChanged;
    QString FFileName;
    TSessionPtr FSession;                  // the open stream (or the one opening)
    std::vector<TSessionPtr> FRetired;     // to tear down on the control thread
    uint64_t FNextSessionId = 1;
    uint64_t FStopCount = 0;               // lets an open notice a Stop made meanwhile
    bool FMediaOpen = false;               // the session's audio is prerolled and kept
    bool FClosing = false;
    bool FQuit = false;
    double FVolume = 1.0;
    TOpenReport FLastOpen;

    // Played audio and silence, from the output's position.
    qint64 FPlayedNs = 0;                  // since the open
    qint64 FLastPositionNs = 0;
    std::optional<Clock::time_point> FLastTick;    // when the position was last read
    std::optional<Clock::time_point> FLastAudio;   // when the position last moved on
    bool FPausedForSilence = false;

    std::atomic<TMediaState> FState{TMediaState::Unavailable};
    std::thread FControl;                  // last: started when everything else exists
};
