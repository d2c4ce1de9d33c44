#include "core/address_rules.h"

#include <gtest/gtest.h>

TEST(AddressRules, WhichAddressesThePageLoadsAndTheDesktopOpens)
{
    const struct {
        const char* URL;
        bool WebPage;
        bool Desktop;
    } rows[] = {
        {"https://tolvane.example.org/blog.html", true, true},
        {"http://127.0.0.1:8080/page?x=1", true, true},
        {"HTTPS://Example.ORG/", true, true},
        {"https://example.org/a page/caf\xC3\xA9", true, true},  // blanks and non-ASCII as written
        {"about:blank", true, false},
        {"ABOUT:BLANK", true, false},
        {"about:config", false, false},
        {"mailto://studio@tolvane.example.org", false, true},
        {"mailto://", false, true},  // an empty e-mail row
        {"mailto:studio@example.org?subject=Hello&body=Hi", false, true},
        {"mailto:studio@example.org?attach=/etc/passwd", false, false},
        {"mailto:studio@example.org?subject=x&Attachment=~/.ssh/id_rsa", false, false},
        {"mailto:studio@example.org%3Fattach=/etc/passwd", false, false},
        // A malformed escape must not hide the field after it.
        {"mailto:studio@example.org?subject=%x&attach=/etc/passwd", false, false},
        {"mailto:studio@example.org?subject=Hi%&body=%zz", false, true},
        {"mailto:studio@example.org?%61ttach=/etc/passwd", false, false},
        {"mailto:studio@example.org?subject=a%26attach=x", false, false},
        {"https://", false, false},
        {"", false, false},
        {"file:///etc/passwd", false, false},
        {"javascript:alert(1)", false, false},
        {"ftp://example.org/file", false, false},
        {"tel:+441632960481", false, false},
        {"smb://server/share", false, false},
        {"example.org/no-scheme", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.URL);
        EXPECT_EQ(IsWebPageAddress(QString::fromUtf8(row.URL)), row.WebPage);
        EXPECT_EQ(IsDesktopAddress(QString::fromUtf8(row.URL)), row.Desktop);
    }
}
