#include "platform/http/trust_store.h"

#include "core/app_error.h"

#include <QFile>
#include <QString>

#include <curl/curl.h>

namespace {

// The bundle libcurl was built to read (Debian: /etc/ssl/certs/ca-certificates.crt,
// the same file GnuTLS takes as the system's trust).
QString DefaultBundlePath()
{
    CURL* handle = curl_easy_init();
    if (!handle)
        return {};
    const char* path = nullptr;
    QString result;
    if (curl_easy_getinfo(handle, CURLINFO_CAINFO, &path) == CURLE_OK && path)
        result = QString::fromLocal8Bit(path);
    curl_easy_cleanup(handle);
    return result;
}

}   // namespace

QByteArray TrustedAuthoritiesWith(const QByteArray& Added)
{
    const QString path = DefaultBundlePath();
    QFile bundle(path);
    if (path.isEmpty() || !bundle.open(QIODevice::ReadOnly))
        throw EAppError(QStringLiteral("The system's trusted certificate authorities could not be read (%1)")
                            .arg(path.isEmpty() ? QStringLiteral("no bundle configured") : path));
    QByteArray result = bundle.readAll();
    if (!result.endsWith('\n'))
        result.append('\n');
    return result + Added;
}
