#include "platform/http/trust_store.h"

#include "core/app_error.h"

#include <QFile>
#include <QString>

#include <curl/curl.h>

namespace {

// The system's bundle: the one libcurl was built to read where it names one
// (its OpenSSL flavour on Debian); otherwise (its GnuTLS flavour, which reads
// the system's directory of authorities) the distribution's own bundle, the
// file GnuTLS itself takes as the system's trust.
QString DefaultBundlePath()
{
    if (CURL* handle = curl_easy_init()) {
        const char* path = nullptr;
        QString configured;
        if (curl_easy_getinfo(handle, CURLINFO_CAINFO, &path) == CURLE_OK && path)
            configured = QString::fromLocal8Bit(path);
        curl_easy_cleanup(handle);
        if (!configured.isEmpty())
            return configured;
    }
    static const char* const distributionBundles[] = {
        "/etc/ssl/certs/ca-certificates.crt",                 // Debian, Ubuntu, Arch, Gentoo
        "/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem",  // Fedora, RHEL
        "/etc/pki/tls/certs/ca-bundle.crt",                   // older Fedora, RHEL
        "/etc/ssl/ca-bundle.pem",                             // openSUSE
        "/etc/ssl/cert.pem",                                  // Alpine
    };
    for (const char* bundle : distributionBundles) {
        if (QFile::exists(QString::fromLatin1(bundle)))
            return QString::fromLatin1(bundle);
    }
    return {};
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
