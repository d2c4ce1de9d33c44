// Handing addresses to the desktop: what the desktop's opener program receives,
// byte for byte, and which addresses never reach it.
#include "platform/open_url/OpenViewURL.h"
#include "tests/support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An xdg-open of the test's own, first on PATH while this object lives: it
// writes each argument it gets, ended by a NUL byte, to a file.
class FakeDesktopOpener {
public:
    // When the script cannot be written, FReady stays false and PATH is untouched, so a test must
    // check Ready() before it calls OpenURL.
    FakeDesktopOpener() : FOldPath(qgetenv("PATH"))
    {
        const QByteArray dir = FDir.path().toUtf8();
        QFile script(FDir.filePath(QStringLiteral("xdg-open")));
        if (!script.open(QIODevice::WriteOnly))
            return;
        // The script fills received.part and only then renames it, so a test that waits for
        // received to exist never reads a half-written file. Each argument ends in its own NUL: an
        // address split at a blank into two arguments would leave two NULs, not one.
        script.write("#!/bin/sh\nfor argument in \"$@\"; do printf '%s\\0' \"$argument\"; done > '" + dir +
                     "/received.part'\nmv '" + dir + "/received.part' '" + dir + "/received'\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", dir + ':' + FOldPath);
        FReady = true;
    }
    // Runs before FDir is destroyed, so PATH stops naming the folder before the folder is removed.
    ~FakeDesktopOpener() { qputenv("PATH", FOldPath); }

    bool Ready() const { return FReady; }
    QString ReceivedPath() const { return FDir.filePath(QStringLiteral("received")); }
    // Empty also when the file does not exist yet, so wait for it first.
    QByteArray Received() const
    {
        QFile file(ReceivedPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir FDir;
    QByteArray FOldPath;
    bool FReady = false;
};

}  // namespace

TEST(OpenURLTest, TheDesktopGetsTheAddressExactlyAsWritten)
{
    FakeDesktopOpener opener;
    ASSERT_TRUE(opener.Ready());
    const struct {
        const char* Name;
        QString URL;
    } rows[] = {
        {"capitals, blanks and non-ASCII in a web address",
         QStringLiteral("HTTPS://Tolvane.Example.ORG/Sendungen/Frühstück mit Ölke?Tag=Dienstag&Zeit=08 Uhr")},
        {"a mail address in capitals with a subject",
         QStringLiteral("MailTo://Studio@Tolvane.Example.ORG?subject=Grüße aus Åre")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Without this the second row would find the first row's file, and the wait below would
        // end at once.
        QFile::remove(opener.ReceivedPath());
        EXPECT_TRUE(OpenURL(row.URL));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(opener.ReceivedPath()); }, 10000));
        // One argument, the address's own UTF-8 bytes: nothing lower-cased or escaped.
        EXPECT_EQ(opener.Received(), row.URL.toUtf8() + '\0');
    }
}

TEST(OpenURLTest, OnlyWebAndPlainMailAddressesGoOutAndTheCallerIsToldNothing)
{
    QStringList received;
    // The receiver refers to the local list, so it must be taken away before the test returns. The
    // checks in the loop are EXPECTs, which carry on after a failure and so still reach that last
    // call.
    SetAddressReceiver([&](const QString& URL) { received.append(URL); });
    const struct {
        const char* Name;
        QString URL;
        bool GoesOut;
    } rows[] = {
        {"https in capitals", QStringLiteral("HTTPS://Example.ORG/A b"), true},
        {"http", QStringLiteral("http://example.org/"), true},
        {"plain mail address", QStringLiteral("mailto:studio@example.org?Subject=Hi"), true},
        {"mail that asks for an attachment", QStringLiteral("mailto:a@example.org?attach=/etc/passwd"), false},
        {"a web address without a host", QStringLiteral("http:example.org"), false},
        {"a local file", QStringLiteral("FILE:///etc/passwd"), false},
        {"a script", QStringLiteral("javascript:alert(1)"), false},
        {"a blank before the scheme", QStringLiteral(" https://example.org/"), false},
        {"empty", QString(), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        received.clear();
        // True for the refused rows as well: the result does not say whether the address went out.
        EXPECT_TRUE(OpenURL(row.URL));
        // Comparing whole lists also catches an address handed over twice or altered.
        EXPECT_EQ(received, row.GoesOut ? QStringList{row.URL} : QStringList{});
    }
    SetAddressReceiver(nullptr);
}

// A control character could split the address into words of the station's
// choosing on an opener's command line: such an address never goes out, and
// the log names it, on one line and without its password.
TEST(OpenURLTest, AnAddressWithAControlCharacterIsLoggedNotHandedOver)
{
    QStringList received;
    SetAddressReceiver([&](const QString& URL) { received.append(URL); });
    const struct {
        const char* Name;
        QString URL;
        const char* Logged;
    } rows[] = {
        {"a line break and an option after it", QStringLiteral("https://example.org/\n--new-window file:///etc/passwd"),
         "https://example.org/\\n--new-window file:///etc/passwd"},
        {"a tab", QStringLiteral("https://example.org/a\tb"), "https://example.org/a\\tb"},
        {"a carriage return in a mail address", QStringLiteral("mailto:studio@example.org\r\nBcc: x@example.org"),
         "mailto:studio@example.org\\r\\nBcc: x@example.org"},
        {"DEL", QStringLiteral("https://example.org/\x7f"), "https://example.org/"},
        {"ESC", QStringLiteral("https://example.org/\x1b[0m"), "https://example.org/"},
        {"a password before the line break", QStringLiteral("https://listener:secret@example.org/\n-x"),
         "https://example.org/"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        received.clear();
        TLogCapture log("tolvane.ui");
        EXPECT_TRUE(OpenURL(row.URL));
        EXPECT_EQ(received, QStringList{});
        const QStringList warnings = log.Warnings();
        ASSERT_EQ(warnings.size(), 1) << log.Lines().join(u'\n').toStdString();
        EXPECT_TRUE(warnings.front().contains(QLatin1String("control character"))) << warnings.front().toStdString();
        EXPECT_TRUE(warnings.front().contains(QString::fromUtf8(row.Logged))) << warnings.front().toStdString();
        EXPECT_FALSE(warnings.front().contains(u'\n')) << warnings.front().toStdString();
        EXPECT_FALSE(warnings.front().contains(QLatin1String("secret"))) << warnings.front().toStdString();
    }
    SetAddressReceiver(nullptr);
}
