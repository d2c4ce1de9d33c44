#pragma once

// A certificate authority made with openssl for one test, and server
// certificates it signs: the test hands the authority to the player (which
// then trusts it besides the system's) and serves HTTPS with what it signs.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

struct TTlsFiles {
    QString Certificate;   // PEM file of the server's certificate
    QString Key;           // PEM file of its private key
};

class TTestAuthority {
public:
    // Throws std::runtime_error when openssl cannot make it.
    TTestAuthority();

    // The authority's own certificate (PEM), to add to a client's trust.
    QByteArray CertificatePem() const;
    // A server certificate for SubjectAltName ("IP:127.0.0.1",
    // "DNS:elsewhere.test"), signed by this authority. Name tells the files apart.
    TTlsFiles Issue(const QString& Name, const QString& SubjectAltName);

private:
    QString Path(const QString& File) const { return FDirectory.filePath(File); }
    QTemporaryDir FDirectory;
};

// What a TLS test serves with: a fresh authority (handed to the player, or
// not, as the test decides), a certificate it signs for 127.0.0.1, and one it
// signs for another host name. Throws std::runtime_error when openssl cannot
// make them.
struct TTestCertificates {
    TTestAuthority Authority;
    TTlsFiles ForThisHost = Authority.Issue(QStringLiteral("this-host"), QStringLiteral("IP:127.0.0.1"));
    TTlsFiles ForAnotherHost = Authority.Issue(QStringLiteral("elsewhere"), QStringLiteral("DNS:elsewhere.test"));
};
