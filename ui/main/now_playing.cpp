// The now-playing feed: while the stream plays, the station's now-playing
// document is fetched every 20 seconds and its line shown under the logo. A
// changed line schedules a picture refresh and, in the background, renews the
// notification. On the UI thread; the fetch blocks it for at most the HTTP
// client's time-outs.
#include "ui/main/Unit1.h"

#include "core/text_rules.h"

namespace {

const QString NoDataLine = QStringLiteral("Tolvane Radio (No Data)");

}   // namespace

void TForm1::MetaDataTimerTimer(QObject*)
{
    if (MediaPlayer1->State() == TMediaState::Playing) {
        try {
            // Whatever body arrives is parsed, whatever its status: an error page
            // that is no now-playing document simply has no line in it.
            const TNetHTTPRequest::TResponse response = NetHTTPRequest1.Get(MetaDataURL);
            XMLMetaData.SetXML(response.ContentAsString);
            XMLMetaData.SetActive(true);
        } catch (const std::exception&) {
            // A failed fetch keeps the document of the last poll; a body that is
            // not XML leaves none. Both are read below like any other outcome.
        }

        if (XMLMetaData.IsEmpty()) {
            NowPlayingText = NoDataLine;
        } else {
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
    }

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
