/*
 * Runs one GET under the caller's bounds, decodes a 200 body, and turns each exception it catches
 * into an outcome in the returned record.
 */
#include "platform/http/picture_download.h"

#include "core/app_error.h"
#include "platform/images/picture_decoder.h"

TPictureDownload DownloadPicture(TNetHTTPRequest& Request, const QString& URL, const TPictureBounds& Bounds)
{
    TPictureDownload download;
    // These limits stay set on Request after the return, so its next transfer inherits them unless
    // they are set again.
    Request.MaxBodyBytes = Bounds.MaxBytes;
    Request.WholeTransferTimeout = Bounds.WholeTransferTimeout;
    try {
        QByteArray body;
        download.Status = Request.Get(URL, body);
        // Filled in before decoding, so a body that fails to decode still reports its status, size
        // and final address.
        download.BodyBytes = body.size();
        download.FinalURL = Request.FinalURL();
        download.Redirects = Request.Redirects();
        // A 404 with a 512-byte body ends as Status with BodyBytes 512 and a null Picture.
        if (download.Status == 200) {
            download.Picture = DecodePicture(body, Bounds.ShownAt);
            download.Outcome = TPictureDownload::TOutcome::Picture;
        } else {
            download.Outcome = TPictureDownload::TOutcome::Status;
        }
    } catch (const ENetHTTPCancelled&) {
        download.Outcome = TPictureDownload::TOutcome::Cancelled;
    } catch (const EPictureFormatRefused& error) {
        download.Outcome = TPictureDownload::TOutcome::Failed;
        download.FormatRefused = true;
        download.Error = error.Message();
    } catch (const ENetHTTPTransferTooLong& error) {
        download.Outcome = TPictureDownload::TOutcome::TooLong;
        download.Error = error.Message();
    } catch (const std::exception& error) {
        // Handlers are tried in order, so this general one must stay last.
        download.Outcome = TPictureDownload::TOutcome::Failed;
        download.Error = MessageOf(error);
    }
    return download;
}
