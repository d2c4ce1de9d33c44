#include "core/playback_controller.h"

#include "core/address_kind.h"
#include "core/app_error.h"
#include "core/desktop_identity.h"
#include "core/loading_screen.h"
#include "core/log_categories.h"
#include "core/now_playing_document.h"
#include "core/station_addresses.h"
#include "core/text_rules.h"

#include <algorithm>
#include <utility>

namespace {

// What the now-playing line reads when no feed line is shown: the station's name.
const QString StationLine = QStringLiteral("Tolvane Radio ");

}   // namespace

TPlaybackController::TPlaybackController(IPlaybackBackEnd& BackEnd, INetworkQuestions& Network,
                                         const TStationAddresses& Station, TLoadingScreen& Loading, QObject* Parent)
    : QObject(Parent),
      FBackEnd(BackEnd),
      FNetwork(Network),
      FStation(Station),
      FLoading(Loading),
      FNowPlayingTitle(StationLine),
      FNowPlayingShown(StationLine)
{}

TPlaybackPhase TPlaybackController::Phase() const
{
    if (FClosing)
        return TPlaybackPhase::Closing;
    if (FStartupPending || FReloadBeforePlayStep)
        return TPlaybackPhase::Loading;
    return FStream;
}

bool TPlaybackController::SoundAsked() const
{
    if (Phase() == TPlaybackPhase::Loading)
        return !FStopKeptForPlayStep;
    return FSoundAsked;
}

// ---- The start-up and the reload ----

void TPlaybackController::SetStartupPending(bool Pending)
{
    FStartupPending = Pending;
}

void TPlaybackController::BeginReload()
{
    FReloadBeforePlayStep = true;
}

void TPlaybackController::ReloadPlayStep()
{
    FReloadBeforePlayStep = false;
    const bool stopAskedWhileLoading = std::exchange(FStopKeptForPlayStep, false);
    Play();
    // A stop asked over "Loading...": it takes effect now, after the play
    // step it followed, so the start just made ends before any sound.
    if (stopAskedWhileLoading)
        Stop();
}

// ---- The listener's inputs ----

bool TPlaybackController::AcceptPlay()
{
    switch (Phase()) {
    case TPlaybackPhase::Closing:
        return false;
    case TPlaybackPhase::Loading:
        // The reload's play step starts the stream: a stop asked before it no
        // longer holds, and nothing else is needed.
        FStopKeptForPlayStep = false;
        return false;
    default:
        return !FBackEnd.PlayerPlaying() && !FStartUnderWay;
    }
}

bool TPlaybackController::AcceptStop()
{
    switch (Phase()) {
    case TPlaybackPhase::Closing:
        return false;
    case TPlaybackPhase::Loading:
        // Nothing has started yet: the stop waits for the reload's play step,
        // so the reload cannot start the stream after it.
        FStopKeptForPlayStep = true;
        qCInfo(LogMedia) << "Stop asked while loading: the stream will not be started";
        return false;
    default:
        return true;
    }
}

void TPlaybackController::Play()
{
    if (!AcceptPlay())
        return;
    qCInfo(LogMedia).noquote() << "Connecting to the stream" << AddressForLog(FStation.StreamURL);
    // "Connecting..." and neither image until the outcome; a stop cancels the start.
    Connecting();
    FStart = FBackEnd.StartStream(FStation.StreamURL, [this](bool Playing) {
        if (Playing)
            StartSucceeded();
        else
            StartFailed();
    });
}

void TPlaybackController::Stop()
{
    if (!AcceptStop())
        return;
    // A start under way is given up first, so it hands back no outcome and
    // starts nothing; the player's stop below cancels its open, and ends a
    // start given up earlier that is still leaving the player.
    CancelStart();
    if (FBackEnd.PlayerPlaying() || FBackEnd.StartsRunning())
        FBackEnd.StopPlayer();
    emit WatchdogSwitched(false);
    qCInfo(LogMedia) << "Stopped";
    // "Stopped", the play image, and the station's name on the now-playing line.
    Stopped();
    // A poll on its way would show a line for a stream that no longer plays.
    emit NowPlayingPollSwitched(false);
}

void TPlaybackController::PlayPause()
{
    // Starts from stopped (the play image shows only then) and stops otherwise.
    if (SoundAsked())
        Stop();
    else
        Play();
}

void TPlaybackController::PlayUnlessAsked()
{
    if (!SoundAsked())
        Play();
}

// ---- The back end's facts ----

void TPlaybackController::StartSucceeded()
{
    qCInfo(LogMedia).noquote() << "Playing" << AddressForLog(FStation.StreamURL);
    FStartUnderWay = false;
    FSoundAsked = true;
    Enter(TPlaybackPhase::Playing, QStringLiteral("Playing"));
    FPlayingOnWifi = FNetwork.IsWifiConnected();
    emit WatchdogSwitched(true);
    // The stream's share of the start-up progress, as long as the bar itself is not hidden.
    FLoading.AddStreamShare();
    // Once "Loading..." is gone the feed is polled at once; before that the
    // image loader's last step makes the first poll.
    if (!FLoading.Up())
        emit NowPlayingPollDue();
    // Sound again in the background mode the notification was withdrawn
    // from: announced again. A window minimised while nothing played was
    // never in that mode, and a start does not put it there.
    if (FInBackground && !FNotificationUp && !FClosing) {
        FNotificationUp = true;
        emit NotificationDue();
    }
}

void TPlaybackController::StartFailed()
{
    qCWarning(LogMedia).noquote() << "Failed to connect to the stream" << AddressForLog(FStation.StreamURL);
    FStartUnderWay = false;
    // The play image offers another try: the listener's word is needed again.
    FSoundAsked = false;
    Enter(TPlaybackPhase::Stopped, QStringLiteral("Failed to Connect"));
}

// ---- The window's own inputs ----

void TPlaybackController::WatchdogTick()
{
    // Only a playing step arms the watchdog: a tick before the reload's play
    // step, or one that was on its way when the window closed, restarts nothing.
    if (Phase() == TPlaybackPhase::Loading || Phase() == TPlaybackPhase::Closing)
        return;
    bool wifiNow = false;
    bool mobileNow = false;
    try {
        wifiNow = FNetwork.IsWifiConnected();
        mobileNow = FNetwork.IsMobileConnected();
        if (FNetworkFailures.Succeeded())
            qCInfo(LogMedia) << "The watchdog's network questions are answered again";
    } catch (const std::exception& error) {
        // An answer not obtained counts as no. Asked every two seconds, so
        // logged when the failure starts or changes.
        if (FNetworkFailures.Failed(MessageOf(error)))
            qCWarning(LogMedia).noquote() << "The watchdog could not ask the network state:" << MessageOf(error);
    } catch (...) {
        if (FNetworkFailures.Failed(QStringLiteral("unknown")))
            qCWarning(LogMedia) << "The watchdog could not ask the network state: an unknown exception";
    }

    const bool wifiLost = FPlayingOnWifi && !wifiNow;
    const bool mobileLost = !FPlayingOnWifi && !mobileNow;
    const bool streamStopped = Sounding() && !FBackEnd.PlayerPlaying();
    if (!wifiLost && !mobileLost && !streamStopped)
        return;

    const char* reason = "the mobile connection it played on is gone";
    if (streamStopped)
        reason = "it stopped by itself";
    else if (wifiLost)
        reason = "the Wi-Fi connection it played on is gone";
    qCInfo(LogMedia).noquote() << "Restarting the stream:" << reason;
    // Once per loss: the stop switches the watchdog off until the next playing step.
    Stop();
    // The window paints this text before the restart goes on.
    Restarting();
    if (FNetwork.IsConnected()) {
        Play();
    } else {
        qCWarning(LogMedia) << "Not restarting the stream: no network connection";
        NoNetworkToRestart();
    }
}

void TPlaybackController::Close()
{
    // From here no input starts or stops the stream, and nothing plays any
    // more whatever the controls still show: the desktop's media controls say
    // so and the computer may sleep again.
    const bool wasSounding = Sounding();
    FClosing = true;
    FStartUnderWay = false;
    emit PhaseEntered(TPlaybackPhase::Closing);
    if (wasSounding)
        emit SoundingChanged(false);
    if (FBackEnd.PlayerPlaying()) {
        qCInfo(LogMedia) << "Stopped: the window is closing";
        FBackEnd.StopPlayer();
    }
    // The watchdog would otherwise take the stop for a lost stream and start it again.
    emit WatchdogSwitched(false);
    // A start still under way must not report to a closing window.
    FStart->Cancel();
}

// ---- The platform's inputs ----

void TPlaybackController::EnteredBackground()
{
    if (FClosing || !FBackEnd.PlayerPlaying())
        return;
    FInBackground = true;
    FNotificationUp = true;
    emit NotificationDue();
}

void TPlaybackController::SetInBackground(bool InBackground)
{
    FInBackground = InBackground;
    FNotificationUp = InBackground;
}

void TPlaybackController::WillBecomeForeground()
{
    FInBackground = false;
    FNotificationUp = false;
    // Every notification of the player goes, not only the now-playing one.
    emit NotificationsCancelled();
}

void TPlaybackController::CallBegins()
{
    // Nothing was ever opened: there is nothing to pause. Nor once closing.
    if (FClosing || !FBackEnd.PlayerHasMedia())
        return;
    if (!FBackEnd.PlayerPlaying())
        return;
    // Off first, or the watchdog would take the pause for a lost stream.
    emit WatchdogSwitched(false);
    qCInfo(LogMedia) << "Paused for a phone call";
    FBackEnd.StopPlayer();
    // The stop image and the phase stay as they are.
    ShowStatus(QStringLiteral("Paused"));
}

void TPlaybackController::CallEnds()
{
    if (FClosing || !FBackEnd.PlayerHasMedia())
        return;
    // The stop image, the status and the watchdog stay as they are; the player
    // plays what it holds, also after the listener's stop.
    qCInfo(LogMedia) << "Resuming after a phone call";
    FBackEnd.ResumePlayer();
}

// ---- Volume ----

void TPlaybackController::SetVolume(double Volume)
{
    const double before = FBackEnd.Volume();
    FBackEnd.SetVolume(std::clamp(Volume, 0.0, 1.0));
    const double now = FBackEnd.Volume();
    if (now != before)
        emit VolumeChanged(now);
}

// ---- The status line ----

void TPlaybackController::ShowStatus(const QString& Text)
{
    FStatus = Text;
    emit StatusChanged(FStatus);
}

// ---- The now-playing line ----

bool TPlaybackController::NowPlayingTick()
{
    if (FClosing)
        return false;
    if (FBackEnd.PlayerPlaying())
        return true;
    // No request; the line and the timer are looked after all the same.
    ShowNowPlayingLine();
    return false;
}

void TPlaybackController::NowPlayingRead(const TNowPlayingReading& Reading)
{
    FNowPlayingText = Reading.Line;
    if (Reading.Usable)
        FNowPlayingImageURL = Reading.PictureURL;
    ShowNowPlayingLine();
}

void TPlaybackController::ShowNowPlayingLine()
{
    // Compared with what the label shows, so a text put there meanwhile (the
    // version the logo taps show) gives way to the line at the next tick.
    const QString line = FNowPlayingText;
    if (!line.isEmpty() && !SameEntryName(line, FNowPlayingShown)) {
        emit NowPlayingLineChanged(line);
        ShowNowPlayingTitle(line);
        // While "Loading..." is up the image loader owns the pictures.
        if (!FLoading.Up())
            emit PictureRefreshDue();
        // Renewed while it announces the stream; once the sound went, no line brings it back.
        if (FInBackground && FNotificationUp)
            emit NotificationDue();
    }
    emit NowPlayingPollSwitched(true);
}

QString TPlaybackController::NotificationBody() const
{
    const QString line = FNowPlayingTitle.trimmed();
    return line.isEmpty() ? DesktopIdentity::Name : line;
}

void TPlaybackController::ShowNowPlayingTitle(const QString& Title)
{
    const bool changed = Title != FNowPlayingTitle;
    FNowPlayingTitle = Title;
    FNowPlayingShown = Title;
    emit NowPlayingShownChanged(FNowPlayingShown);
    if (changed)
        emit NowPlayingTitleChanged(FNowPlayingTitle);
}

void TPlaybackController::ShowOnNowPlayingLine(const QString& Text)
{
    FNowPlayingShown = Text;
    emit NowPlayingShownChanged(FNowPlayingShown);
}

// ---- The steps of playback ----

void TPlaybackController::Connecting()
{
    FStartUnderWay = true;
    FSoundAsked = true;
    Enter(TPlaybackPhase::Connecting, QStringLiteral("Connecting..."));
}

void TPlaybackController::CancelStart()
{
    FStart->Cancel();
    FStartUnderWay = false;
}

void TPlaybackController::Stopped()
{
    FSoundAsked = false;
    Enter(TPlaybackPhase::Stopped, QStringLiteral("Stopped"));
    FNowPlayingText = StationLine;
    // The line's picture goes with the line: the station's name has none.
    FNowPlayingImageURL.clear();
    ShowNowPlayingTitle(StationLine);
}

void TPlaybackController::Restarting()
{
    Enter(TPlaybackPhase::Restarting, QStringLiteral("Connection Lost...Retrying..."));
}

void TPlaybackController::NoNetworkToRestart()
{
    Enter(TPlaybackPhase::Stopped, QStringLiteral("Network Connection Lost."));
}

void TPlaybackController::Enter(TPlaybackPhase Stream, const QString& Status)
{
    const bool wasSounding = Sounding();
    FStream = Stream;
    ShowStatus(Status);
    // The playback's own phase, also under a reload that covers it: the
    // images show where the stream stands.
    emit PhaseEntered(FStream);
    if (Sounding() != wasSounding)
        emit SoundingChanged(Sounding());
    WithdrawNotificationWithTheSound();
}

void TPlaybackController::WithdrawNotificationWithTheSound()
{
    // Also a start that fails, or a restart without a network, once the
    // stop image has gone: no "Now Playing" over silence.
    if (!FNotificationUp || FClosing || FStream == TPlaybackPhase::Playing)
        return;
    FNotificationUp = false;
    emit NotificationWithdrawn();
}
