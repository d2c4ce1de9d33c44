#pragma once

// TMediaPlayer: the station's audio stream, fetched by the player's own HTTP
// client and decoded by a GStreamer pipeline built for its format.
//
// State contract
// --------------
//   Unavailable  No media is open: nothing was ever opened, the last open
//                failed (the address was refused, could not be reached, was
//                not audio, its certificate was not trusted, or it took too
//                long), or an open is under way.
//   Stopped      Media was opened and is not playing: opened and waiting for
//                Play, stopped by Stop, or the stream was lost (see below).
//                The address is kept and Play opens it again.
//   Playing      Play started the opened media, and audio is coming out or
//                has been silent for at most BridgeBound while the player
//                gets the stream back (a buffering pause, a dropped
//                connection being picked up again).
//
//   SetFileName(A)  Discards whatever was open and opens A, paused. Returns once
//                   the stream is loaded and the audio output is up (State
//                   Stopped), or once the open has failed (State Unavailable).
//                   Blocks for at most OpenTimeout. Only http and https
//                   addresses are opened; any other fails at once. A .pls,
//                   .m3u or .xspf playlist is followed to the stream it
//                   names: within one open each address is asked for at most
//                   once, each entry is tried once, in order, until one
//                   plays, playlists nest a few levels at most, and a
//                   playlist that leads back to itself fails the open. An
//                   HLS playlist (.m3u8) is a stream, not a playlist to
//                   follow. Every address that fails has its reason logged
//                   (and kept: LastOpen).
//   Play()          Stopped with the media still open: starts it at once (State
//                   Playing when Play returns). Stopped after Stop or after the
//                   stream was lost: opens FileName again, blocking like
//                   SetFileName, then starts it. Unavailable or Playing: does
//                   nothing, at once. Also does nothing, at once, while another
//                   thread is inside SetFileName or Play.
//   Stop()          Ends the transfer (nothing is left downloading) and leaves
//                   State Stopped; an Unavailable player stays Unavailable.
//                   Never waits for the network. An open under way on another
//                   thread is cancelled and fails.
//   State()         Answers at once, from any thread, at any time.
//
//   Drops while Playing. The audio already received is always played out: a
//   connection that drops, closes, is refused or answers an HTTP error is
//   heard only once that audio has run out. Then the player gets the stream
//   back in rounds: each round opens FileName once as above (a playlist
//   fetched once, each entry tried once), and a round that fails is followed
//   by a pause of ReconnectPause.
//   When the stream comes back it plays on and State never left Playing. When
//   no audio has come out for BridgeBound (counted from the moment the
//   received audio ran out, or from a stall's start) the stream is lost: State
//   becomes Stopped, nothing is downloaded any more, and the reason is logged.
//
//   Every request carries the player's User-Agent, and every TLS connection
//   (the address, each playlist entry, each redirect) checks the certificate
//   and the host name against the system's trust store.
//
// Threads
// -------
//   SetFileName and Play may block on the network (up to OpenTimeout): call
//   them from a background thread (Play only blocks when it has to reopen).
//   Stop, State and FileName never block on the network and may be called from
//   the user-interface thread while another thread opens. Each open stream
//   has a feeding thread (the network), and each player a control thread
//   that follows the pipeline and keeps the state (playback_core.h).
//   Destroying the player cancels an open under way on another thread and
//   waits for that call to return; the caller must not use the player after.
//
// The audio goes to the desktop's sound server (PulseAudio, or PipeWire's),
// named "Tolvane Radio" with the player's icon in its mixer; the environment
// variable TOLVANE_AUDIO_OUTPUT may name another output: "alsa", or "null"
// (played in real time, heard nowhere: the tests).

#include "platform/media/media_state.h"
#include "platform/media/open_report.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

class TMediaPlayer {
public:
    // Longest time SetFileName (and a reopening Play) may block.
    static constexpr std::chrono::milliseconds OpenTimeout{15000};
    // Longest silence still reported as Playing while the stream is got back.
    static constexpr std::chrono::milliseconds BridgeBound{10000};
    // The pause after a failed round of getting a lost stream back. Not
    // longer, and not growing: a station back within the bound must be heard
    // again within about this much of its return.
    static constexpr std::chrono::milliseconds ReconnectPause{1000};

    // GStreamer is loaded and started (without a plug-in registry) by the
    // first open (SetFileName), so a player that never opens costs nothing;
    // until then the player is Unavailable, and its volume and trusted
    // authorities are kept for the start. The open throws EAppError when
    // GStreamer cannot be loaded or started.
    TMediaPlayer();
    ~TMediaPlayer();

    // Loads GStreamer on a thread of its own and returns at once, so that the
    // first open does not wait for the dynamic loader (the program's start
    // calls it once its window is on screen).
    static void LoadBackEndInBackground();
    // Loads GStreamer now, on the calling thread. Throws EAppError when it cannot.
    static void LoadBackEnd();
    // The GStreamer plug-ins this process has loaded so far, by name: those
    // its streams needed, no others.
    static QStringList LoadedPlugins();
    TMediaPlayer(const TMediaPlayer&) = delete;
    TMediaPlayer& operator=(const TMediaPlayer&) = delete;

    QString FileName() const;
    void SetFileName(const QString& FileName);
    void Play();
    void Stop();
    TMediaState State() const;
    // The playback volume, 0.0 (silent) to 1.0 (full, the start value); a
    // value outside is clamped. Never waits on the core, from any thread.
    double Volume() const;
    void SetVolume(double Volume);

    // Trusts Pem's certificate authorities (PEM) besides the system's, for a
    // test's own HTTPS server; every check stays on. Takes effect at the next
    // open. Throws EAppError when the trust store cannot be set up.
    void AddTrustedCA(const QByteArray& Pem);
    // The audio played since the last open, across reconnections, as the back
    // end counts it: against the clock it shows every silence.
    std::chrono::milliseconds PlayedAudio() const;

    // What the back end reports of the media that is open. Empty or 0 where
    // it does not know (yet): the bit rate is measured over the packets
    // received, so it shows a moment after playing starts.
    struct TStreamFormat {
        QString Address;          // the address playing: a playlist's entry when one was followed
        QStringList Playlist;     // the addresses the open led to, in order (one without a playlist)
        QString Codec;            // the decoder's short name, e.g. "mp3", "aac", "opus"
        int SampleRate = 0;       // Hz
        int Channels = 0;
        qint64 BitRate = 0;       // bits per second
    };
    // May wait briefly for the core: not from the user-interface thread.
    TStreamFormat StreamFormat() const;
    // What the last open (or the last round of getting a lost stream back)
    // met: each address asked for, in order, with its answer or its reason.
    // Never waits on the network, from any thread.
    TOpenReport LastOpen() const;

private:
    class TCore;
    // The core, started by the first open; null before.
    TCore* StartedCore() const { return FStartedCore.load(std::memory_order_acquire); }
    // Starts the core with the settings kept for it. Caller holds FCoreLock.
    void StartCoreLocked();

    // A call that may start the core or wait in it (an open), counted while
    // it runs so that the player's destruction waits for it. Core() is null
    // once the player is being destroyed, or when StartCore is false and
    // nothing was ever opened.
    class TCall {
    public:
        TCall(TMediaPlayer& Player, bool StartCore);
        ~TCall();
        TCall(const TCall&) = delete;
        TCall& operator=(const TCall&) = delete;
        TCore* Core() const { return FCore; }

    private:
        TMediaPlayer& FPlayer;
        TCore* FCore = nullptr;
    };

    // Held while the core starts, and over the calls' count and the authorities.
    std::mutex FCoreLock;
    std::condition_variable FCallsEnded;
    int FCallsInFlight = 0;
    bool FClosing = false;
    std::unique_ptr<TCore> FCore;
    std::atomic<TCore*> FStartedCore{nullptr};
    QByteArray FTrustedCA;
    // Read without waiting on the core, from any thread.
    std::atomic<double> FVolume{1.0};
};
