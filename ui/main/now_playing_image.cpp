// The On Now picture: a second or few after the now-playing line changes, the
// picture the feed names is fetched and shown on the On Now page and its tile,
// or the logo when there is none to be had. On the UI thread; the fetch blocks
// it for at most the HTTP client's time-outs.
#include "ui/main/Unit1.h"

#include "core/address_kind.h"
#include "core/app_error.h"
#include "core/log_categories.h"
#include "core/window_size_rules.h"
#include "platform/images/picture_decoder.h"

void TForm1::ImageTimerTimer(QObject*)
{
    // One refresh per change of the line.
    ImageTimer->SetEnabled(false);
    if (!OnNowTileBitmap)
        return;

    TBitmap* logo = LogoImage->Bitmap();
    try {
        QByteArray body;
        const int status = NetHTTPRequest1.Get(NowPlayingImageURL, body);
        if (status == 200) {
            const QImage picture = DecodePicture(body);
            OnNowImage->FillBitmap()->Assign(picture);
            OnNowTileBitmap->Assign(picture);
        } else {
            qCWarning(LogImages).noquote() << "The now-playing picture" << AddressForLog(NowPlayingImageURL)
                                           << "answered HTTP status" << status << "- showing the logo";
            OnNowImage->FillBitmap()->Assign(*logo);
            OnNowTileBitmap->Assign(*logo);
        }
        // The same square as the window's layout gives it.
        const qreal side = OnNowImageSide(OnNowPage->Width(), OnNowPage->Height());
        OnNowImage->SetSize(side, side);
    } catch (const std::exception& error) {
        // No address, no connection, no picture: the logo, and the size stays.
        qCWarning(LogImages).noquote() << "No now-playing picture from" << AddressForLog(NowPlayingImageURL) << "-"
                                       << MessageForLog(MessageOf(error), NowPlayingImageURL) << "- showing the logo";
        OnNowImage->FillBitmap()->Assign(*logo);
        OnNowTileBitmap->Assign(*logo);
    }
}
