#pragma once

#include "core/cancellation.h"
#include "core/failure_log_gate.h"
#include "core/playback_back_end.h"

#include <QObject>
#include <QString>

class TLoadingScreen;
struct TNowPlayingReading;
struct TStationAddresses;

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

// The one object that decides playback. Every input goes through it: the
// listener's (the play and stop images, the media keys, the desktop's media
// controls and the command line), the window's own (the reload's play step,
// the watchdog's tick, the now-playing poll's tick and its document, the
// close), the platform's (entering the background and coming back, a phone
// call) and the back end's facts (a start's outcome, whether the player
// plays). It answers by driving the back end (start the stream, stop the
// player, resume it) and by signals: what the listener sees (the status line,
// the play and stop images, the now-playing line, the volume) and what the
// window is to do (switch the watchdog and the now-playing poll, poll now,
// refresh the On Now picture, present or withdraw the background
// notification). Nothing here reads a widget, and no one but this object asks
// the back end where playback stands.
//
// The background notification follows the sound: it is presented when the
// window goes to the background while the stream plays, and when a start
// reaches playing while the window is in the background; a stop, a failed
// start or a lost network (anything that ends the stop image) withdraws it.
//
// One object on the UI thread; its signals are delivered as they are emitted.
class TPlaybackController : public QObject {
    Q_OBJECT
public:
    // Station gives the stream's address at each start; Loading says whether
    // the loading screen is up and takes the stream's share of its bar. Each
    // outlives the controller, as do the back end and the network; none is
    // asked anything before the first input.
    TPlaybackController(IPlaybackBackEnd& BackEnd, INetworkQuestions& Network, const TStationAddresses& Station,
                        TLoadingScreen& Loading, QObject* Parent = nullptr);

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
    // Whether the network answered Wi-Fi at the latest playing step (false
    // before the first); the watchdog compares the network with it.
    bool PlayingOnWifi() const { return FPlayingOnWifi; }
    // The window went to the background with the stream playing (or a start
    // reached playing there), and has not come back.
    bool InBackground() const { return FInBackground; }
    // The now-playing notification is up: a new line renews it.
    bool NotificationUp() const { return FNotificationUp; }
    // Sets the background state directly, as the design's InBackground
    // variable is set: in the background with the notification up (so that a
    // new line presents it), or not.
    void SetInBackground(bool InBackground);

    // ---- The start-up and the reload ----
    // The start-up timer is armed (or was switched off before it fired): the
    // reload it runs is what starts the stream, so inputs wait for it.
    void SetStartupPending(bool Pending);
    // The reload has begun and has not yet reached its play step.
    void BeginReload();
    // The reload's play step: the stream starts, and a stop asked over
    // "Loading..." takes effect right after, before any sound.
    void ReloadPlayStep();

    // ---- The listener's inputs ----
    // The play image (and every start: the watchdog's, the reload's). Over
    // "Loading..." it cancels a stop kept for the play step and adds
    // nothing; while a start is under way or the player plays it adds
    // nothing either; once the window is closing it does nothing.
    void Play();
    // The stop image, the stop key, the desktop's Stop and Pause (a live
    // stream cannot pause). Over "Loading..." it is kept for the reload's
    // play step and does not act now; once the window is closing it does nothing.
    void Stop();
    // The play-pause and mute keys, the desktop's PlayPause, --toggle: stops
    // when the listener's last word was play, plays otherwise.
    void PlayPause();
    // The next and previous track keys, the desktop's Play, --play: plays
    // unless the listener's last word was already play.
    void PlayUnlessAsked();

    // ---- The back end's facts ----
    // A start's outcome: the playing step or the failure step.
    void StartSucceeded();
    void StartFailed();

    // ---- The window's own inputs ----
    // The watchdog's tick: the network's answers and the player's state
    // decide whether a stream that was started and not stopped is restarted,
    // once per loss.
    void WatchdogTick();
    // The window closes: the player stops if it plays, the watchdog goes,
    // a start under way is given up, and every later input does nothing.
    void Close();

    // ---- The platform's inputs ----
    void EnteredBackground();
    void WillBecomeForeground();
    // A phone call is connected or comes in; a phone call ended.
    void CallBegins();
    void CallEnds();

    // ---- Volume ----
    // The back end's, as it holds it (1.0 at start).
    double Volume() const { return FBackEnd.Volume(); }
    // Clamped to 0.0 to 1.0; signalled when it changes.
    void SetVolume(double Volume);

    // ---- The status line ----
    // A text on the status line that changes no phase (a configuration that
    // could not be read).
    void ShowStatus(const QString& Text);

    // ---- The now-playing line ----
    // The now-playing poll's tick: whether to fetch the document now (the
    // stream plays). When not, the line is looked after at once, as after a poll.
    bool NowPlayingTick();
    // The now-playing poll's reading of the document it fetched.
    void NowPlayingRead(const TNowPlayingReading& Reading);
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
    // The background notification's text: the line the window shows as the
    // station's, which is the station's name before the feed's first line;
    // never empty.
    QString NotificationBody() const;

signals:
    // ---- What the listener sees ----
    // Every step of playback, also one that enters the phase it was in (a
    // stop while stopped shows the play image and "Stopped" again). The phase
    // entered is the playback's own, never Loading. Restarting comes after
    // its status text: the window paints that text before the restart goes on.
    void PhaseEntered(TPlaybackPhase Phase);
    void StatusChanged(const QString& Text);
    void SoundingChanged(bool Sounding);
    // What the now-playing label is to show (every time it is given a text).
    void NowPlayingShownChanged(const QString& Text);
    // The station's line changed: what the desktop's media controls show.
    void NowPlayingTitleChanged(const QString& Title);
    void VolumeChanged(double Volume);

    // ---- What the window is to do ----
    void WatchdogSwitched(bool On);
    // Off: a poll on its way is given up too, so a late answer shows nothing.
    void NowPlayingPollSwitched(bool On);
    // Poll the now-playing document at once.
    void NowPlayingPollDue();
    // The poll showed a new line (the logo's taps count again from none).
    void NowPlayingLineChanged(const QString& Line);
    // A new line's picture is due for the On Now page and tile (a second or
    // few later); never while the loading screen is up.
    void PictureRefreshDue();
    // Present the now-playing notification (again) with NotificationBody().
    void NotificationDue();
    // Withdraw the now-playing notification: the sound it announced has gone.
    void NotificationWithdrawn();
    // Withdraw every notification of the player: the window is back.
    void NotificationsCancelled();

private:
    bool AcceptPlay();
    bool AcceptStop();
    void Connecting();
    void CancelStart();
    void Stopped();
    void Restarting();
    void NoNetworkToRestart();
    void ShowNowPlayingLine();
    void Enter(TPlaybackPhase Stream, const QString& Status);
    // The notification goes when the sound does (the window's close withdraws
    // every notification itself, at its end).
    void WithdrawNotificationWithTheSound();

    IPlaybackBackEnd& FBackEnd;
    INetworkQuestions& FNetwork;
    const TStationAddresses& FStation;
    TLoadingScreen& FLoading;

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
    bool FPlayingOnWifi = false;
    // Whether the window went into the background with the stream playing
    // (until it comes back), and whether the notification announces the
    // stream there now.
    bool FInBackground = false;
    bool FNotificationUp = false;
    QString FStatus = QStringLiteral("Connecting...");
    QString FNowPlayingText;
    QString FNowPlayingImageURL;
    // The station's name until the feed's first line.
    QString FNowPlayingTitle;
    QString FNowPlayingShown;
    // The watchdog asks every two seconds: a failure to answer is logged
    // when it starts or changes.
    TFailureLogGate FNetworkFailures;
};
