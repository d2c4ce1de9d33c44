#pragma once

#include <QByteArray>
#include <QString>

// The charset named by a Content-Type header value ("text/xml; charset=ISO-8859-1"),
// without quotes; empty when the header names none.
QString CharsetOfContentType(const QByteArray& ContentType);

// A response body as text. A byte order mark decides first, then the charset of
// the Content-Type; without either, or with a charset this build cannot decode,
// the body is read as UTF-8. Malformed bytes become U+FFFD, never an error.
QString DecodeHTTPBody(const QByteArray& Body, const QByteArray& ContentType);
