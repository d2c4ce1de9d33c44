// The now-playing feed: while the stream plays, the station's now-playing
// document is fetched every 20 seconds and read; the playback controller shows
// its line under the logo and, when the line changed, schedules a picture
// refresh and, in the background, renews the notification. The fetch runs off
// the UI thread; the document is read on the UI thread when it arrives.
#include "ui/main/Unit1.h"

#include "core/address_kind.h"
#include "core/app_error.h"
#include "core/document_limits.h"
#include "core/log_categories.h"
#include "core/now_playing_document.h"

void TForm1::MetaDataTimerTimer(QObject*)
{
    // While the stream does not play nothing is fetched; the controller looks
    // after the line and the timer all the same.
    if (!Playback.NowPlayingTick())
        return;
    // A poll still on its way finishes this one too: one request at a time.
    if (Work.NowPlayingPolls.Running() > 0 && !NowPlayingFetch->Cancelled())
        return;
    // A stop or a reload cancels the poll, so a late answer shows nothing; an
    // answer slower than Options.NowPlayingPollTimeout is a failed poll.
    NowPlayingFetch = NetHTTPRequest1.FetchTexts(
        Work.NowPlayingPolls, {Station.MetaDataURL}, {DocumentLimits::NowPlaying, Options.NowPlayingPollTimeout},
        [this](const std::vector<TFetchedText>& Outcomes) { ReceiveNowPlayingDocument(Outcomes.front()); });
}

// On the UI thread, when the poll's fetch has ended.
void TForm1::ReceiveNowPlayingDocument(const TFetchedText& Outcome)
{
    // What went wrong with this poll, for the log; empty when nothing did.
    // Whatever body arrives is parsed, whatever its status: an error page that
    // is no now-playing document simply has no line in it. A body that is not
    // XML leaves no document; a failed fetch keeps the document of the last poll.
    const QString failure = ReadFetchedDocument(Outcome, XMLMetaData);
    const TNowPlayingReading reading = ReadNowPlayingDocument(XMLMetaData);
    LogNowPlayingPoll(failure, reading);
    // The line, a picture refresh and the notification as the controller decides.
    Playback.NowPlayingRead(reading);
}

void TForm1::LogNowPlayingPoll(const QString& Failure, const TNowPlayingReading& Reading)
{
    // Polled every 20 seconds: a failure is logged when it starts or changes.
    QString failure = Failure;
    if (failure.isEmpty() && !Reading.Usable)
        failure = QStringLiteral("unusable document: ") + Reading.Reason;
    const QString address = AddressForLog(Station.MetaDataURL);
    if (failure.isEmpty()) {
        if (NowPlayingFailures.Succeeded())
            qCInfo(LogNowPlaying).noquote() << "The now-playing feed" << address << "works again";
        qCDebug(LogNowPlaying).noquote() << "Now playing:" << Reading.Line;
    } else if (NowPlayingFailures.Failed(failure)) {
        qCWarning(LogNowPlaying).noquote()
            << "The now-playing feed" << address << "failed:" << MessageForLog(failure, Station.MetaDataURL)
            << "- showing" << (Reading.Usable ? "the last line" : "the no-data line");
    }
}
