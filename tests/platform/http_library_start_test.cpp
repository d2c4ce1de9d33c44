#include "tests/support/sanitizer_build.h"

#include <QProcess>

#include <gtest/gtest.h>

// libcurl's start also starts libssh2, whose own start set up OpenSSL's ciphers
// for SSH (and libcurl's OpenSSL flavour set up OpenSSL itself): about 2 MiB
// kept for the whole run by a player that speaks http and https only, over the
// GnuTLS the media back end brings anyway.
TEST(HttpLibraryStartTest, TheStartSetsUpNoSecondTlsLibrary)
{
    if (!ResidentSizeIsMeaningful)
        GTEST_SKIP() << "the sanitizers' own memory hides what the start keeps";
    QProcess probe;
    probe.start(QStringLiteral(HTTP_START_PROBE_EXECUTABLE), {});
    ASSERT_TRUE(probe.waitForFinished(30000));
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    bool read = false;
    const qint64 grownKiB = probe.readAllStandardOutput().trimmed().toLongLong(&read);
    ASSERT_TRUE(read);
    EXPECT_LT(grownKiB, 1024) << "KiB resident after starting libcurl";
}
