#include "checker/picture_check.h"

#include "core/app_error.h"
#include "core/document_limits.h"
#include "core/string_list.h"
#include "platform/http/net_http_client.h"
#include "platform/images/picture_decoder.h"

#include <QJsonObject>

namespace {

const QString Document = QStringLiteral("pictures");

// The largest a picture is ever drawn: a tile of a wide window, or the On
// Now page of a large one. Far beyond it only costs the listener memory.
constexpr int LargestShownSide = 1000;

}  // namespace

void CheckPictures(TCheckReport& Report, TNetHTTPRequest& Request, const std::vector<TQueuedPicture>& Pictures)
{
    TStringList<> checked;
    for (const TQueuedPicture& picture : Pictures) {
        if (checked.IndexOf(picture.Address) >= 0)
            continue;
        checked.Add(picture.Address);

        QJsonObject entry{{QStringLiteral("address"), picture.Address}, {QStringLiteral("shownBy"), picture.ShownBy}};
        try {
            QByteArray body;
            Request.MaxBodyBytes = DocumentLimits::Picture;
            const int status = Request.Get(picture.Address, body);
            entry.insert(QStringLiteral("status"), status);
            if (Request.Redirects() > 0)
                entry.insert(QStringLiteral("redirectedTo"), Request.FinalURL());
            AddRedirectWarning(Report, Document, picture.Address, Request.FinalURL(), Request.Redirects());
            if (status != 200) {
                Report.Add(TGrade::Error, Document, picture.Address,
                           QStringLiteral("The server answered %1: %2 shows the station logo instead.")
                               .arg(status)
                               .arg(picture.ShownBy),
                           QStringLiteral("Put the picture at this address, or correct its file name."));
            } else {
                const QImage image = DecodePicture(body);
                entry.insert(QStringLiteral("width"), image.width());
                entry.insert(QStringLiteral("height"), image.height());
                entry.insert(QStringLiteral("bytes"), body.size());
                entry.insert(QStringLiteral("decoded"), true);
                if (image.width() > LargestShownSide || image.height() > LargestShownSide)
                    Report.Add(TGrade::Warning, Document, picture.Address,
                               QStringLiteral("%1 x %2 pixels is far larger than %3 is ever shown.")
                                   .arg(image.width())
                                   .arg(image.height())
                                   .arg(picture.ShownBy),
                               QStringLiteral("Scale it to at most %1 pixels a side.").arg(LargestShownSide));
            }
        } catch (const EPictureFormatRefused& error) {
            // Never decoded: the player meets it as bytes that do not decode.
            entry.insert(QStringLiteral("decoded"), false);
            entry.insert(QStringLiteral("error"), error.Message());
            Report.Add(TGrade::Error, Document, picture.Address,
                       QStringLiteral("%1 %2 stays empty.").arg(error.Message(), picture.ShownBy),
                       QStringLiteral("Serve a PNG or JPEG picture at this address (the player draws no SVG)."));
        } catch (const std::exception& error) {
            entry.insert(QStringLiteral("decoded"), false);
            entry.insert(QStringLiteral("error"), MessageOf(error));
            Report.Add(TGrade::Error, Document, picture.Address,
                       QStringLiteral("%1 %2 stays empty.").arg(MessageOf(error), picture.ShownBy),
                       QStringLiteral("Serve a PNG or JPEG picture at this address."));
        }
        Report.Pictures.append(entry);
    }
}
