#include "core/playback_session.h"

#include <utility>

namespace {

// What the now-playing line reads when no feed line is shown: the station's name.
const QString StationLine = QStringLiteral("Tolvane Radio ");

}  // namespace

TPlaybackSession::TPlaybackSession(QObject* Parent)
    : QObject(Parent), FNowPlayingTitle(StationLine), FNowPlayingShown(StationLine)
{
}

TPlaybackPhase TPlaybackSession::Phase() const
{
    if (FClosing)
        return TPlaybackPhase::Closing;
    if (FStartupPending || FReloadBeforePlayStep)
        return TPlaybackPhase::Loading;
    return FStream;
}

bool TPlaybackSession::SoundAsked() const
{
    if (Phase() == TPlaybackPhase::Loading)
        return !FStopKeptForPlayStep;
    return FSoundAsked;
}

void TPlaybackSession::SetStartupPending(bool Pending)
{
    FStartupPending = Pending;
}

void TPlaybackSession::BeginReload()
{
    FReloadBeforePlayStep = true;
}

bool TPlaybackSession::ReachPlayStep()
{
    FReloadBeforePlayStep = false;
    return std::exchange(FStopKeptForPlayStep, false);
}

bool TPlaybackSession::AcceptPlay(bool PlayerPlaying)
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
        return !PlayerPlaying && !FStartUnderWay;
    }
}

bool TPlaybackSession::AcceptStop()
{
    switch (Phase()) {
    case TPlaybackPhase::Closing:
        return false;
    case TPlaybackPhase::Loading:
        // Nothing has started yet: the stop waits for the reload's play step,
        // so the reload cannot start the stream after it.
        FStopKeptForPlayStep = true;
        return false;
    default:
        return true;
    }
}

void TPlaybackSession::Connecting(TCancelToken Start)
{
    FStart = std::move(Start);
    FStartUnderWay = true;
    FSoundAsked = true;
    Enter(TPlaybackPhase::Connecting, QStringLiteral("Connecting..."));
}

void TPlaybackSession::StartSucceeded()
{
    FStartUnderWay = false;
    Enter(TPlaybackPhase::Playing, QStringLiteral("Playing"));
}

void TPlaybackSession::StartFailed()
{
    FStartUnderWay = false;
    // The play image offers another try: the listener's word is needed again.
    FSoundAsked = false;
    Enter(TPlaybackPhase::Stopped, QStringLiteral("Failed to Connect"));
}

void TPlaybackSession::CancelStart()
{
    FStart->Cancel();
    FStartUnderWay = false;
}

void TPlaybackSession::Stopped()
{
    FSoundAsked = false;
    Enter(TPlaybackPhase::Stopped, QStringLiteral("Stopped"));
    FNowPlayingText = StationLine;
    // The line's picture goes with the line: the station's name has none.
    FNowPlayingImageURL.clear();
    ShowNowPlayingTitle(StationLine);
}

void TPlaybackSession::Restarting()
{
    Enter(TPlaybackPhase::Restarting, QStringLiteral("Connection Lost...Retrying..."));
}

void TPlaybackSession::NoNetworkToRestart()
{
    Enter(TPlaybackPhase::Stopped, QStringLiteral("Network Connection Lost."));
}

void TPlaybackSession::ShowStatus(const QString& Text)
{
    FStatus = Text;
    emit StatusChanged(FStatus);
}

void TPlaybackSession::Closing()
{
    const bool wasSounding = Sounding();
    FClosing = true;
    FStartUnderWay = false;
    emit PhaseEntered(TPlaybackPhase::Closing);
    if (wasSounding)
        emit SoundingChanged(false);
}

void TPlaybackSession::ShowNowPlayingTitle(const QString& Title)
{
    const bool changed = Title != FNowPlayingTitle;
    FNowPlayingTitle = Title;
    FNowPlayingShown = Title;
    emit NowPlayingShownChanged(FNowPlayingShown);
    if (changed)
        emit NowPlayingTitleChanged(FNowPlayingTitle);
}

void TPlaybackSession::ShowOnNowPlayingLine(const QString& Text)
{
    FNowPlayingShown = Text;
    emit NowPlayingShownChanged(FNowPlayingShown);
}

void TPlaybackSession::Enter(TPlaybackPhase Stream, const QString& Status)
{
    const bool wasSounding = Sounding();
    FStream = Stream;
    ShowStatus(Status);
    // The playback's own phase, also under a reload that covers it: the
    // images show where the stream stands.
    emit PhaseEntered(FStream);
    if (Sounding() != wasSounding)
        emit SoundingChanged(Sounding());
}
