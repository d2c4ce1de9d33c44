/*
 * Drives the openssl command line tool to build a throwaway certificate authority in a temporary
 * folder and sign server certificates with it. The constructor leaves ca.key and ca.pem there, and
 * later calls find them by name, so the folder is the only state they share. Each openssl run
 * blocks until it ends, so one step's files exist before the next step reads them.
 */
#include "tests/support/test_authority.h"

#include <QFile>
#include <QProcess>

#include <stdexcept>

namespace {

void RunOpenssl(const QStringList& Arguments)
{
    QProcess openssl;
    // Error output joins standard output, so readAll() below can put openssl's own complaint into
    // the exception.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), Arguments);
    // Also false when openssl could not be started; the exit code means something only after a
    // normal exit.
    if (!openssl.waitForFinished(20000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0)
        throw std::runtime_error("openssl failed: " + openssl.readAll().toStdString());
}

// Without -nodes openssl would ask for a pass phrase to encrypt the new key.
const QStringList EcKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                           QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

}   // namespace

TTestAuthority::TTestAuthority()
{
    if (!FDirectory.isValid())
        throw std::runtime_error("no temporary folder for the test authority");
    // openssl's default extensions for a self-signed request make it a CA.
    RunOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + EcKey +
               QStringList{QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                           QStringLiteral("/CN=Tolvane Test Authority"), QStringLiteral("-keyout"),
                           Path(QStringLiteral("ca.key")), QStringLiteral("-out"), Path(QStringLiteral("ca.pem"))});
}

QByteArray TTestAuthority::CertificatePem() const
{
    QFile file(Path(QStringLiteral("ca.pem")));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the test authority's certificate is missing");
    return file.readAll();
}

TTlsFiles TTestAuthority::Issue(const QString& Name, const QString& SubjectAltName)
{
    // Name is the file stem: "this-host" gives this-host.pem, .key, .csr and .ext. Reusing a name
    // overwrites its files, and "ca" would overwrite the authority's own.
    const TTlsFiles files{Path(Name + QStringLiteral(".pem")), Path(Name + QStringLiteral(".key"))};
    const QString request = Path(Name + QStringLiteral(".csr"));
    const QString extensions = Path(Name + QStringLiteral(".ext"));
    QFile extensionFile(extensions);
    if (!extensionFile.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the certificate's extensions");
    extensionFile.write("basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=" +
                        SubjectAltName.toUtf8() + "\n");
    // Flushes the buffered text to disk before the separate openssl process reads it.
    extensionFile.close();
    RunOpenssl(QStringList{QStringLiteral("req")} + EcKey +
               QStringList{QStringLiteral("-subj"), QStringLiteral("/CN=") + Name, QStringLiteral("-keyout"),
                           files.Key, QStringLiteral("-out"), request});
    // The extensions enter here, at signing; the request carries just the subject and public key.
    RunOpenssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request,
                QStringLiteral("-CA"), Path(QStringLiteral("ca.pem")), QStringLiteral("-CAkey"),
                Path(QStringLiteral("ca.key")), QStringLiteral("-CAcreateserial"), QStringLiteral("-days"),
                QStringLiteral("2"), QStringLiteral("-extfile"), extensions, QStringLiteral("-out"),
                files.Certificate});
    return files;
}
