/*
 * Prefers the server's phrase if anything of it survives cleaning, then a fixed table, then the
 * number alone. So 404 with an empty phrase gives "HTTP 404 Not Found", and 299 with none gives
 * "HTTP 299".
 */
#include "core/http_status_text.h"

namespace {

const char* StandardPhrase(int StatusCode)
{
    switch (StatusCode) {
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 410: return "Gone";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // Null turns into an empty QString in HttpStatusText, which then shows the number alone.
    default: return nullptr;
    }
}

}   // namespace

QString HttpStatusText(int StatusCode, const QByteArray& ReasonPhrase)
{
    // A phrase is shown as text, never as control characters a server put in it.
    QString phrase = QString::fromLatin1(ReasonPhrase).trimmed();
    phrase.removeIf([](QChar Character) { return Character.unicode() < 0x20 || Character.unicode() == 0x7F; });
    // Tested after the control characters are gone, so a phrase made only of them also falls back
    // to the table.
    if (phrase.isEmpty())
        phrase = QString::fromLatin1(StandardPhrase(StatusCode));
    if (phrase.isEmpty())
        return QStringLiteral("HTTP %1").arg(StatusCode);
    // The number is filled in first, so a "%1" inside the phrase is not taken for a placeholder.
    return QStringLiteral("HTTP %1 %2").arg(StatusCode).arg(phrase.left(100));
}
