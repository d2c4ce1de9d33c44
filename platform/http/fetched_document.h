#pragma once

// A station document fetched and read as the player reads every one: the
// status is not examined, and whatever body arrives is the text, parsed as
// XML. The window fetches on its background threads and the station check in
// line; both go through here, so what the check reports is what the player meets.

#include "platform/http/net_http_client.h"

#include <QByteArray>
#include <QString>

class TXMLDocument;

struct TFetchedText {
    QString URL;
    bool Received = false;   // false: the transfer failed, Error says why
    int StatusCode = 0;
    qint64 BodyBytes = 0;
    QByteArray ContentType;
    QString FinalURL;        // where the answer came from, after any redirects
    int Redirects = 0;
    QString Text;
    QString Error;
};

struct TFetchBounds {
    qint64 MaxBytes = 0;                                                // the largest body taken
    int WholeTransferTimeout = TNetHTTPRequest::MaxWholeTransferTimeout;   // ms for the whole answer
};

// One GET with Request, bounded by Bounds. A failed transfer comes back as an
// outcome with its error; a cancelled one throws ENetHTTPCancelled, since
// nobody waits for it any more.
TFetchedText FetchText(TNetHTTPRequest& Request, const QString& URL, const TFetchBounds& Bounds);

// Reads Fetched into Into. Empty when Into now holds the document; otherwise
// why not: the transfer's error (Into left as it was) or the parser's.
QString ReadFetchedDocument(const TFetchedText& Fetched, TXMLDocument& Into);
