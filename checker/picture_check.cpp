#include "checker/picture_check.h"

#include "core/app_error.h"
#include "core/document_limits.h"
#include "core/string_list.h"
#include "platform/http/document_fetcher.h"

#include <QJsonObject>

namespace {

const QString Document = QStringLiteral("pictures");

// The largest a picture is ever drawn: a tile of a wide window, or the On
// Now page of a large one. Far beyond it only costs the listener memory.
constexpr int LargestShownSide = 1000;

}  // namespace

void CheckPictures(TCheckReport& Report, TDocumentFetcher& Fetcher, const std::vector<TQueuedPicture>& Pictures)
{
    TStringList<> checked;
    for (const TQueuedPicture& picture : Pictures) {
        if (checked.IndexOf(picture.Address) >= 0)
            continue;
        checked.Add(picture.Address);

        QJsonObject entry{{QStringLiteral("address"), picture.Address}, {QStringLiteral("shownBy"), picture.ShownBy}};
        // Decoded as it is, to tell its size: the player decodes it no larger than it shows.
        const TPictureDownload download = Fetcher.FetchPictureNow(
            picture.Address, {DocumentLimits::Picture, TNetHTTPRequest::MaxWholeTransferTimeout, QSize()});
        // An answer came (whatever became of its bytes): its status, and where it came from.
        if (download.Status != 0) {
            entry.insert(QStringLiteral("status"), download.Status);
            if (download.Redirects > 0)
                entry.insert(QStringLiteral("redirectedTo"), download.FinalURL);
            AddRedirectWarning(Report, Document, picture.Address, download.FinalURL, download.Redirects);
        }
        if (download.Outcome == TPictureDownload::TOutcome::Picture ||
            download.Outcome == TPictureDownload::TOutcome::Status) {
            const int status = download.Status;
            if (status != 200) {
                Report.Add(TGrade::Error, Document, picture.Address,
                           QStringLiteral("The server answered %1: %2 shows the station logo instead.")
                               .arg(status)
                               .arg(picture.ShownBy),
                           QStringLiteral("Put the picture at this address, or correct its file name."));
            } else {
                const QImage& image = download.Picture;
                entry.insert(QStringLiteral("width"), image.width());
                entry.insert(QStringLiteral("height"), image.height());
                entry.insert(QStringLiteral("bytes"), download.BodyBytes);
                entry.insert(QStringLiteral("decoded"), true);
                if (image.width() > LargestShownSide || image.height() > LargestShownSide)
                    Report.Add(TGrade::Warning, Document, picture.Address,
                               QStringLiteral("%1 x %2 pixels is far larger than %3 is ever shown.")
                                   .arg(image.width())
                                   .arg(image.height())
                                   .arg(picture.ShownBy),
                               QStringLiteral("Scale it to at most %1 pixels a side.").arg(LargestShownSide));
            }
        } else if (download.FormatRefused) {
            // Never decoded: the player meets it as bytes that do not decode.
            entry.insert(QStringLiteral("decoded"), false);
            entry.insert(QStringLiteral("error"), download.Error);
            Report.Add(TGrade::Error, Document, picture.Address,
                       QStringLiteral("%1 %2 stays empty.").arg(download.Error, picture.ShownBy),
                       QStringLiteral("Serve a PNG or JPEG picture at this address (the player draws no SVG)."));
        } else {
            // No connection, a time-out, bytes that are no picture.
            entry.insert(QStringLiteral("decoded"), false);
            entry.insert(QStringLiteral("error"), download.Error);
            Report.Add(TGrade::Error, Document, picture.Address,
                       QStringLiteral("%1 %2 stays empty.").arg(download.Error, picture.ShownBy),
                       QStringLiteral("Serve a PNG or JPEG picture at this address."));
        }
        Report.Pictures.append(entry);
    }
}
