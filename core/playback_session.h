#pragma once

#include "core/cancellation.h"

#include <QObject>
#include <QString>

// Where playback stands, as the listener sees it.
enum class TPlaybackPhase {
    // The start-up's reload has not reached its play step: nothing has started yet.
    Loading,
    // A start is under way ("Connecting...").
    Connecting,
    // The stream plays, or the listener is told it does (the stop image).
    Playing,
    // Nothing plays: stopped by the listener, a start that failed, no network
    // for a restart. The play image offers to start again.
    Stopped,
    // The watchdog took a stream that stopped by itself down and starts it again.
    Restarting,
    // The window is closing: no input starts or stops anything any more.
    Closing,
};

// What the listener asked of the player and what the player is doing about
// it, held apart from the window that shows it: the window's handlers ask the
// session whether an input acts, tell it each step of a start, a stop or a
// restart, and show what it signals (the status line, the play and stop
// images, the now-playing line); the desktop's media controls, the sleep lock
// and the screen reader follow the same signals. Nothing here reads a widget.
//
// One object on the UI thread; its signals are delivered as they are emitted.
class TPlaybackSession : public QObject {
    Q_OBJECT
public:
    explicit TPlaybackSession(QObject* Parent = nullptr);

    TPlaybackPhase Phase() const;
    // The status line's text (the window's design shows "Connecting..." first).
    QString Status() const { return FStatus; }
    // Whether the listener's last word was play: the play-pause inputs stop
    // when it was and play when it was not. Over "Loading..." the reload will
    // start the stream unless a stop came meanwhile.
    bool SoundAsked() const;
    // The listener is told the stream plays: the stop image, the desktop's
    // "Playing", the computer kept awake. Never once the window is closing.
    bool Sounding() const { return FStream == TPlaybackPhase::Playing && !FClosing; }
    // A start's outcome is still to come.
    bool StartUnderWay() const { return FStartUnderWay; }

    // ---- The start-up and the reload ----
    // The start-up timer is armed (or was switched off before it fired): the
    // reload it runs is what starts the stream, so inputs wait for it.
    void SetStartupPending(bool Pending);
    // The reload has begun and has not yet reached its play step.
    void BeginReload();
    // The reload's play step is here. Says whether a stop was asked over
    // "Loading...", which the window applies right after that step.
    bool ReachPlayStep();

    // ---- The listener's inputs: each says whether it acts now ----
    // A play. Over "Loading..." it cancels a stop kept for the play step and
    // adds nothing; while a start is under way or the stream already plays
    // (PlayerPlaying, as the media back end says) it adds nothing either.
    bool AcceptPlay(bool PlayerPlaying);
    // A stop. Over "Loading..." it is kept for the reload's play step and
    // does not act now; once the window is closing it does nothing.
    bool AcceptStop();

    // ---- The steps of playback, as the window takes them ----
    // A start began; Start cancels it.
    void Connecting(TCancelToken Start);
    // The start's outcome.
    void StartSucceeded();
    void StartFailed();
    // Gives up a start under way: it hands back no outcome and starts nothing.
    void CancelStart();
    // The listener's stop (or the watchdog's, before it restarts).
    void Stopped();
    // The watchdog restarts the stream; then either a start (Connecting) or
    // no network to restart on.
    void Restarting();
    void NoNetworkToRestart();
    // A text on the status line that changes no phase (a configuration that
    // could not be read, a pause for a phone call).
    void ShowStatus(const QString& Text);
    // The window closes: the session ignores every input from here on.
    void Closing();

    // ---- The now-playing line ----
    // The line the station's feed sent at the last poll, as sent (the
    // station's name after a stop).
    QString NowPlayingText() const { return FNowPlayingText; }
    void SetNowPlayingText(const QString& Text) { FNowPlayingText = Text; }
    // The address of the line's picture, as the feed sent it; none after a stop.
    QString NowPlayingImageURL() const { return FNowPlayingImageURL; }
    void SetNowPlayingImageURL(const QString& Address) { FNowPlayingImageURL = Address; }
    // The line the now-playing label was last given as the station's, as sent:
    // the desktop's media controls and a screen reader take it from here.
    QString NowPlayingTitle() const { return FNowPlayingTitle; }
    // What the now-playing label shows: the title, or a text put there
    // meanwhile (the version the logo's taps show) until the next line.
    QString NowPlayingShown() const { return FNowPlayingShown; }
    bool NowPlayingShowsTitle() const { return FNowPlayingShown == FNowPlayingTitle; }
    void ShowNowPlayingTitle(const QString& Title);
    void ShowOnNowPlayingLine(const QString& Text);

signals:
    // Every step of playback, also one that enters the phase it was in (a
    // stop while stopped shows the play image and "Stopped" again). The phase
    // entered is the playback's own, never Loading.
    void PhaseEntered(TPlaybackPhase Phase);
    void StatusChanged(const QString& Text);
    void SoundingChanged(bool Sounding);
    // What the now-playing label is to show (every time it is given a text).
    void NowPlayingShownChanged(const QString& Text);
    // The station's line changed: what the desktop's media controls show.
    void NowPlayingTitleChanged(const QString& Title);

private:
    void Enter(TPlaybackPhase Stream, const QString& Status);

    // The playback's own phase, under the loading and closing that cover it.
    TPlaybackPhase FStream = TPlaybackPhase::Stopped;
    bool FStartupPending = false;
    bool FReloadBeforePlayStep = false;
    bool FStopKeptForPlayStep = false;
    bool FClosing = false;
    // The design asks for sound: the player starts its stream by itself.
    bool FSoundAsked = true;
    bool FStartUnderWay = false;
    TCancelToken FStart = std::make_shared<TCancellation>();
    QString FStatus = QStringLiteral("Connecting...");
    QString FNowPlayingText;
    QString FNowPlayingImageURL;
    // The station's name until the feed's first line.
    QString FNowPlayingTitle;
    QString FNowPlayingShown;
};
