// The feeding side of the media player's core (playback_core.h): on each
// session's own thread, the address is resolved with the player's HTTP
// client and the audio's bytes are pushed into the pipeline its format needs,
// as they arrive; a drop while playing starts the rounds of getting the
// stream back.
#include "core/address_kind.h"
#include "core/app_error.h"
#include "core/audio_format.h"
#include "core/icy_metadata.h"
#include "core/log_categories.h"
#include "platform/media/feed_taker.h"

#include <optional>


bool TMediaPlayer::TCore::FeedOnce(const TSessionPtr& Session, Clock::time_point Deadline, bool Reconnecting)
{
    TFeedTaker taker(*this, Session, Reconnecting);
    TResolvedStream stream;
    try {
        stream = TStreamResolver(FHttp, Session->Cancel).Resolve(Session->Address, Deadline, &taker);
    } catch (const ENetHTTPCancelled&) {
        return false;
    } catch (const EAppError& error) {
        stream.Report.Address = Session->Address;
        stream.Report.Failure = TStreamFailure::Other;
        stream.Report.Reason = WithPasswordsMasked(error.Message());
    }
    TOpenReport report = stream.Report;
    bool fed = stream.Found;
    if (stream.Found && stream.Content == TStreamContent::Hls && !Session->Cancel->Cancelled()) {
        fed = FeedHls(Session, stream, Reconnecting, report);
    } else if (stream.Found && !taker.Failure().isEmpty()) {
        fed = false;
        report.Opened = false;
        report.Failure = TStreamFailure::DoesNotPlay;
        report.Reason = taker.Failure();
        if (!report.Tried.empty()) {
            report.Tried.back().Failure = report.Failure;
            report.Tried.back().Reason = report.Reason;
        }
        qCInfo(LogMedia).noquote() << "The stream address" << AddressForLog(stream.Address)
                                   << "gives no audio:" << report.Reason;
    }
    std::lock_guard lock(FLock);
    if (FSession == Session && !Session->Cancel->Cancelled()) {
        // An open's report names the audio it found; a round's what it met.
        if (!fed || !Session->Prerolled || Reconnecting)
            FLastOpen = report;
        if (!fed && Reconnecting)
            qCInfo(LogMedia).noquote() << "Getting" << AddressForLog(Session->Address)
                                       << "back failed this round:" << WithPasswordsMasked(report.Reason);
    }
    return fed;
}

bool TMediaPlayer::TCore::WaitForNextRound(const TSessionPtr& Session, Clock::time_point Until)
{
    std::unique_lock lock(FLock);
    FChanged.wait_until(lock, Until, [&] {
        return FSession != Session || Session->Cancel->Cancelled() || FState != TMediaState::Playing;
    });
    return FSession == Session && !Session->Cancel->Cancelled() && FState == TMediaState::Playing;
}

void TMediaPlayer::TCore::Feed(TSessionPtr Session)
{
    const auto openDeadline = Clock::now() + TMediaPlayer::OpenTimeout;
    const bool fed = FeedOnce(Session, openDeadline, false);
    {
        std::unique_lock lock(FLock);
        const auto ended = [&] { return FSession != Session || Session->Cancel->Cancelled(); };
        // A short answer may have arrived whole before the output took its
        // first audio: that still comes.
        if (fed)
            FChanged.wait_until(lock, openDeadline, [&] { return ended() || Session->Prerolled || Session->Failed; });
        if (ended() || !Session->Prerolled || Session->Failed) {
            // Stopped, reopened, or the open failed: the opener is told.
            Session->FeederDone = true;
            FChanged.notify_all();
            return;
        }
        // The transfer is over; what it brought plays once Play comes.
        FChanged.wait(lock, [&] { return ended() || FState == TMediaState::Playing; });
        if (ended()) {
            Session->FeederDone = true;
            FChanged.notify_all();
            return;
        }
        // What arrived plays out first (see below).
        qCInfo(LogMedia).noquote() << "The stream" << AddressForLog(Session->Address) << "ended; getting it back";
    }
    {
        // What arrived before the drop is heard first: the rounds begin once
        // it has run out, and the silence's bound counts from then.
        std::unique_lock lock(FLock);
        FChanged.wait(lock, [&] {
            return FSession != Session || Session->Cancel->Cancelled() || FState != TMediaState::Playing ||
                   FPausedForSilence;
        });
    }
    // The audio received is played out meanwhile. Each round opens the
    // address once (a playlist fetched once, each entry tried once); a round
    // that fails is followed by a pause. The control thread ends the rounds
    // when the silence reaches its bound.
    int rounds = 0;
    const auto lostAt = Clock::now();
    while (true) {
        {
            std::lock_guard lock(FLock);
            if (FSession != Session || Session->Cancel->Cancelled() || FState != TMediaState::Playing)
                break;
        }
        ++rounds;
        if (FeedOnce(Session, Clock::now() + TMediaPlayer::OpenTimeout, true)) {
            qCInfo(LogMedia).noquote() << QStringLiteral("The stream %1 dropped again, %2 ms after it first did (%3 rounds)")
                                              .arg(AddressForLog(Session->Address))
                                              .arg(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                       Clock::now() - lostAt)
                                                       .count())
                                              .arg(rounds);
            continue;   // it came back and played until it dropped again: the next round at once
        }
        if (!WaitForNextRound(Session, Clock::now() + TMediaPlayer::ReconnectPause))
            break;
    }
    std::lock_guard lock(FLock);
    Session->FeederDone = true;
    FChanged.notify_all();
}
