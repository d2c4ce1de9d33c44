#pragma once

// One picture downloaded and decoded as every picture of the player is: the
// tiles' and show blocks' (the image loader), the On Now page's, and the
// station check's. A status other than 200 is an outcome, not a failure.

#include "platform/http/net_http_client.h"

#include <QImage>
#include <QSize>
#include <QString>

// What became of one picture's download.
struct TPictureDownload {
    enum class TOutcome {
        Picture,     // status 200 and a picture that decoded: Picture
        Status,      // another status: Status
        TooLong,     // the whole transfer ran past its bound: Error
        Failed,      // no connection, a time-out, no picture: Error
        Cancelled,   // the run was cancelled
    };
    TOutcome Outcome = TOutcome::Failed;
    QImage Picture;
    int Status = 0;
    qint64 BodyBytes = 0;   // the body as received, when one was
    QString FinalURL;        // where the answer came from, after any redirects
    int Redirects = 0;
    // Failed because the bytes begin as no format the player reads (an SVG
    // drawing, an error page): never decoded.
    bool FormatRefused = false;
    QString Error;
};

struct TPictureBounds {
    qint64 MaxBytes = 0;                                                   // the largest picture taken
    int WholeTransferTimeout = TNetHTTPRequest::MaxWholeTransferTimeout;   // ms for the whole answer
    // The most device pixels it is shown at: a larger picture is decoded
    // scaled down to cover it. Invalid: decoded as it is.
    QSize ShownAt;
};

// Downloads URL with Request within Bounds and decodes it. On the calling
// thread; never raises (a cancel is the Cancelled outcome).
TPictureDownload DownloadPicture(TNetHTTPRequest& Request, const QString& URL, const TPictureBounds& Bounds);
