// The On Now picture: a second or few after the now-playing line changes, the
// picture the feed names is fetched and shown on the On Now page and its tile,
// or the logo when there is none to be had. The fetch and the decoding run off
// the UI thread; the picture is shown on the UI thread when it arrives.
#include "ui/main/Unit1.h"

#include "core/address_kind.h"
#include "core/app_error.h"
#include "core/document_limits.h"
#include "core/log_categories.h"
#include "core/window_size_rules.h"
#include "platform/images/picture_decoder.h"

#include <algorithm>
#include <cmath>

namespace {

// What the fetch thread hands back.
struct TOnNowPicture {
    enum class TKind { Picture, NoPicture, Failed } Kind = TKind::Failed;
    QImage Picture;
};

}   // namespace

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
    PictureFetch = PictureFetches.Start([this, address, shownAt](TBackgroundThreads::TThread& thread) {
        // On the fetch thread: download and decode, nothing the window paints.
        TOnNowPicture result;
        try {
            TNetHTTPRequest request(NetHTTPClient1, thread.Cancellation());
            request.MaxBodyBytes = DocumentLimits::Picture;
            QByteArray body;
            if (request.Get(address, body) == 200) {
                result.Picture = DecodePicture(body, shownAt);
                result.Kind = TOnNowPicture::TKind::Picture;
            } else {
                qCWarning(LogImages).noquote() << "The now-playing picture" << AddressForLog(address)
                                               << "did not answer 200 - showing the logo";
                result.Kind = TOnNowPicture::TKind::NoPicture;
            }
        } catch (const ENetHTTPCancelled&) {
            return;
        } catch (const std::exception& error) {
            // No address, no connection, no picture: the logo, and the size stays.
            qCWarning(LogImages).noquote() << "No now-playing picture from" << AddressForLog(address) << "-"
                                           << MessageForLog(MessageOf(error), address) << "- showing the logo";
        }
        thread.HandOver([this, result] {
            // The tile may have gone with a reload meanwhile (which also cancels
            // this fetch); the page's picture is the window's own.
            TBitmap* logo = LogoImage->Bitmap();
            if (result.Kind == TOnNowPicture::TKind::Picture) {
                OnNowImage->FillBitmap()->Assign(result.Picture);
                if (OnNowTileBitmap)
                    OnNowTileBitmap->Assign(result.Picture);
            } else {
                OnNowImage->FillBitmap()->Assign(*logo);
                if (OnNowTileBitmap)
                    OnNowTileBitmap->Assign(*logo);
            }
            if (result.Kind != TOnNowPicture::TKind::Failed) {
                // The same square as the window's layout gives it, from the page as it is shown.
                const QSizeF page = OnNowPage->ShownFillingSize();
                const qreal side = OnNowImageSide(page.width(), page.height());
                OnNowImage->SetSize(side, side);
            }
        });
    });
}
