#pragma once

#include <QByteArray>
#include <QString>

// An HTTP status as a person reads it in a log line or a report:
// "HTTP 401 Authentication Required". The server's own reason phrase is kept
// when it sent one (icecast's words say more than the standard's); otherwise
// the standard phrase, or the number alone for a code without one.
QString HttpStatusText(int StatusCode, const QByteArray& ReasonPhrase = {});
