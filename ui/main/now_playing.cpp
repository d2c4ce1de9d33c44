// The now-playing feed: while the stream plays, the station's now-playing
// document is fetched every 20 seconds and its line shown under the logo. A
// changed line schedules a picture refresh and, in the background, renews the
// notification. The fetch runs off the UI thread; the document is read and the
// line shown on the UI thread when it arrives.
#include "ui/main/Unit1.h"

#include "core/app_error.h"
#include "core/log_categories.h"
#include "core/text_rules.h"
#include "ui/main/document_limits.h"

namespace {

const QString NoDataLine = QStringLiteral("Tolvane Radio (No Data)");

}   // namespace

void TForm1::MetaDataTimerTimer(QObject*)
{
    if (MediaPlayer1->State() != TMediaState::Playing) {
        // No request; the line and the timer are looked after all the same.
        ShowNowPlayingLine();
        return;
    }
    // A poll still on its way finishes this one too: one request at a time.
    if (NowPlayingPolls.Running() > 0 && !NowPlayingFetch->Cancelled())
        return;
    // A stop or a reload cancels the poll, so a late answer shows nothing.
    NowPlayingFetch = FetchTexts(NowPlayingPolls, {MetaDataURL}, DocumentLimits::NowPlaying,
                                 [this](const std::vector<TFetchedText>& Outcomes) {
                                     ReceiveNowPlayingDocument(Outcomes.front());
                                     ShowNowPlayingLine();
                                 });
}

// On the UI thread, when the poll's fetch has ended.
void TForm1::ReceiveNowPlayingDocument(const TFetchedText& Outcome)
{
    if (Outcome.Received) {
        try {
            // Whatever body arrives is parsed, whatever its status: an error page
            // that is no now-playing document simply has no line in it.
            XMLMetaData.SetXML(Outcome.Text);
            XMLMetaData.SetActive(true);
        } catch (const std::exception& error) {
            // A body that is not XML leaves no document.
            qCInfo(LogNowPlaying) << "Unreadable now-playing document:" << MessageOf(error);
        }
    }
    // A failed fetch keeps the document of the last poll; both are read below
    // like any other outcome.

    if (XMLMetaData.IsEmpty()) {
        NowPlayingText = NoDataLine;
        return;
    }
    try {
        const TXMLNode root = XMLMetaData.DocumentElement();
        const QString line = root.ChildNode(QStringLiteral("LIVETEXT")).Text();
        const QString imageURL = root.ChildNode(QStringLiteral("LIVEURL")).Text();
        NowPlayingText = line;
        NowPlayingImageURL = imageURL;
    } catch (const EAppError&) {
        // Markup where the line or the address should be: the document is
        // as unusable as one that does not parse, and the listener should
        // not get a message every 20 seconds for the station's mistake.
        NowPlayingText = NoDataLine;
    }
}

void TForm1::ShowNowPlayingLine()
{
    // Compared with what the label shows, so a text put there meanwhile (the
    // version the logo taps show) gives way to the line at the next tick.
    if (!NowPlayingText.isEmpty() && !SameEntryName(NowPlayingText, MetaData->Text())) {
        LogoTapCount = 0;
        MetaData->SetText(NowPlayingText);
        // While "Loading..." is up the image loader owns the pictures.
        if (!NoDataMsg->Visible()) {
            ImageTimer->SetEnabled(false);
            ImageTimer->SetInterval(1000 + int(Random.bounded(3000)));
            ImageTimer->SetEnabled(true);
        }
        if (InBackground)
            PresentNowPlayingNotification();
    }

    MetaDataTimer->SetEnabled(true);
}
