// The On Now picture: a second or few after the now-playing line changes, the
// picture the feed names is fetched and shown on the On Now page and its tile,
// or the logo when there is none to be had. The fetch and the decoding run off
// the UI thread; the picture is shown on the UI thread when it arrives.
#include "ui/main/Unit1.h"

#include "core/address_kind.h"
#include "core/document_limits.h"
#include "core/log_categories.h"
#include "core/window_size_rules.h"

#include <algorithm>
#include <cmath>

void TForm1::ImageTimerTimer(QObject*)
{
    // One refresh per change of the line.
    ImageTimer->SetEnabled(false);
    if (!OnNowTileBitmap)
        return;

    // A newer line's picture replaces one still on its way.
    PictureFetch->Cancel();
    const QString address = Playback.NowPlayingImageURL();
    // The page's picture is its largest showing (the tile's is smaller): no
    // more pixels than that are decoded.
    const QSizeF page = OnNowPage->ShownFillingSize();
    const qreal side = std::max(page.width(), page.height()) * devicePixelRatioF();
    const QSize shownAt(int(std::ceil(side)), int(std::ceil(side)));
    PictureFetch = NetHTTPRequest1.FetchPicture(
        Work.PictureFetches, address, {DocumentLimits::Picture, TNetHTTPRequest::MaxWholeTransferTimeout, shownAt},
        [this, address](const TPictureDownload& Outcome) {
            // On the UI thread. No picture (no address, no connection, a
            // status other than 200, bytes that do not decode): the logo.
            const bool picture = Outcome.Outcome == TPictureDownload::TOutcome::Picture;
            if (Outcome.Outcome == TPictureDownload::TOutcome::Status)
                qCWarning(LogImages).noquote() << "The now-playing picture" << AddressForLog(address)
                                               << "did not answer 200 - showing the logo";
            else if (!picture)
                qCWarning(LogImages).noquote() << "No now-playing picture from" << AddressForLog(address) << "-"
                                               << MessageForLog(Outcome.Error, address) << "- showing the logo";
            // The tile may have gone with a reload meanwhile (which also cancels
            // this fetch); the page's picture is the window's own.
            TBitmap* logo = LogoImage->Bitmap();
            if (picture) {
                OnNowImage->FillBitmap()->Assign(Outcome.Picture);
                if (OnNowTileBitmap)
                    OnNowTileBitmap->Assign(Outcome.Picture);
            } else {
                OnNowImage->FillBitmap()->Assign(*logo);
                if (OnNowTileBitmap)
                    OnNowTileBitmap->Assign(*logo);
            }
            // A fetch or a picture that failed leaves the size as it was.
            if (picture || Outcome.Outcome == TPictureDownload::TOutcome::Status) {
                // The same square as the window's layout gives it, from the page as it is shown.
                const QSizeF page = OnNowPage->ShownFillingSize();
                const qreal side = OnNowImageSide(page.width(), page.height());
                OnNowImage->SetSize(side, side);
            }
        });
}
