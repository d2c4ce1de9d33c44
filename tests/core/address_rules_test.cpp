#include "core/address_kind.h"
#include "core/address_rules.h"
#include "core/station_url.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

namespace {

struct PolicyRow {
    const char* URL;
    bool WebPage;
    bool Desktop;
};

class AddressPolicyTest : public testing::TestWithParam<PolicyRow> {};

TEST_P(AddressPolicyTest, WhichAddressesThePageLoadsAndTheDesktopOpens)
{
    const PolicyRow& row = GetParam();
    EXPECT_EQ(IsWebPageAddress(QString::fromUtf8(row.URL)), row.WebPage);
    EXPECT_EQ(IsDesktopAddress(QString::fromUtf8(row.URL)), row.Desktop);
}

const PolicyRow PolicyRows[] = {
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
    // A control character could split the address into words on an opener's
    // command line: never handed to the desktop.
    {"https://example.org/\n--new-window file:///etc/passwd", true, false},
    {"https://example.org/a\tb", true, false},
    {"https://example.org/\x7f", true, false},
    {"mailto:studio@example.org\r\nBcc: all@example.org", false, false},
};

INSTANTIATE_TEST_SUITE_P(Rows, AddressPolicyTest, testing::ValuesIn(PolicyRows), KeyedRowName<&PolicyRow::URL>());

// The cases where the player's callers could answer differently: one kind for
// each address, and each caller's own policy on top. The HTTP client and the
// media player take exactly the Web kind.
struct KindRow {
    const char* Name;
    const char* Address;
    TAddressKind Kind;
    bool WebPage;
    bool Desktop;
    bool Station;
};

class AddressKindTest : public testing::TestWithParam<KindRow> {};

TEST_P(AddressKindTest, OneKindEachCallerItsOwnPolicy)
{
    const KindRow& row = GetParam();
    const QString address = QString::fromUtf8(row.Address);
    EXPECT_EQ(ClassifyAddress(address), row.Kind);
    EXPECT_EQ(IsWebPageAddress(address), row.WebPage);
    EXPECT_EQ(IsDesktopAddress(address), row.Desktop);
    EXPECT_EQ(IsStationBaseURL(address), row.Station);
}

using K = TAddressKind;
const KindRow KindRows[] = {
    {"plain", "https://radio.example/", K::Web, true, true, true},
    // A lenient reader would take the text for a file name; libcurl refuses it.
    {"leading blank", " https://radio.example/", K::Other, false, false, false},
    {"leading tab", "\thttps://radio.example/", K::Other, false, false, false},
    // Encoded by the HTTP client; a setting that ends in a blank does not end in "/".
    {"trailing blank", "https://radio.example/ ", K::Web, true, true, false},
    {"blank inside", "https://radio.example/a b/", K::Web, true, true, false},
    {"no host", "https://", K::Other, false, false, false},
    {"three slashes", "https:///livedata/", K::Other, false, false, false},
    {"one slash", "https:/radio.example/", K::Other, false, false, false},
    {"no slashes", "http:radio.example/", K::Other, false, false, false},
    {"only a port", "https://:80/", K::Other, false, false, false},
    {"upper case scheme", "HTTPS://RADIO.EXAMPLE/", K::Web, true, true, true},
    {"mixed case scheme", "hTTp://radio.example/", K::Web, true, true, true},
    {"user name and password", "https://listener:secret@radio.example/", K::Web, true, true, true},
    {"port", "http://radio.example:8000/", K::Web, true, true, true},
    {"port out of range", "http://radio.example:99999/", K::Other, false, false, false},
    {"IPv6 literal", "http://[::1]:8080/", K::Web, true, true, true},
    {"IPv6 literal unclosed", "http://[::1/", K::Other, false, false, false},
    {"no trailing slash", "https://radio.example", K::Web, true, true, false},
    {"non ASCII host", "https://b\xC3\xBC" "cher.example/", K::Web, true, true, true},
    {"punycode host", "https://xn--bcher-kva.example/", K::Web, true, true, true},
    {"non ASCII path", "https://radio.example/caf\xC3\xA9/", K::Web, true, true, true},
    {"blank in host", "https://radio station.example/", K::Other, false, false, false},
    {"mailto", "mailto:studio@radio.example", K::Mail, false, true, false},
    {"mailto upper case", "MAILTO:studio@radio.example", K::Mail, false, true, false},
    // The desktop's opener gets the text as written: nothing before the scheme.
    {"mailto with a leading blank", " mailto:studio@radio.example", K::Other, false, false, false},
    {"mailto after a dash", "-mailto:studio@radio.example", K::Other, false, false, false},
    {"about blank", "about:blank", K::AboutBlank, true, false, false},
    {"about blank with a blank", " about:blank", K::Other, false, false, false},
    {"file", "file:///etc/", K::Other, false, false, false},
    {"mpv protocol", "av://lavfi:sine/", K::Other, false, false, false},
    {"relative", "livedata/", K::Other, false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Rows, AddressKindTest, testing::ValuesIn(KindRows), RowName());

TEST(HoldsControlCharacter, EveryC0CharacterAndDelButNothingElse)
{
    for (char16_t c = 0; c < 0x20; ++c)
        EXPECT_TRUE(HoldsControlCharacter(QStringLiteral("a") + QChar(c) + QStringLiteral("b"))) << int(c);
    EXPECT_TRUE(HoldsControlCharacter(QStringLiteral("https://example.org/\x7f")));
    for (const QString& text : {QString(), QStringLiteral("https://example.org/a b"), QStringLiteral(u"caf\u00E9 \u0085 \u202E"),
                                QStringLiteral(u"\U0001F30A")})
        EXPECT_FALSE(HoldsControlCharacter(text)) << text.toStdString();
}

TEST(AddressForLog, DropsTheUserNameAndPassword)
{
    EXPECT_EQ(AddressForLog("https://listener:secret@radio.example:8000/live?x=1"),
              "https://radio.example:8000/live?x=1");
    EXPECT_EQ(AddressForLog("https://radio.example/live"), "https://radio.example/live");
    EXPECT_EQ(AddressForLog("not an address"), "not an address");
    EXPECT_EQ(MessageForLog("Could not connect to https://a:b@radio.example/: refused", "https://a:b@radio.example/"),
              "Could not connect to https://radio.example/: refused");
}

TEST(WithPasswordsMasked, HidesEveryPasswordInATextAndNothingElse)
{
    const struct {
        const char* Text;
        const char* Shown;
    } rows[] = {
        {"Could not connect to https://listener:secret@radio.example:8000/live: refused",
         "Could not connect to https://listener:***@radio.example:8000/live: refused"},
        // Every address of a message, such as a redirect's two.
        {"http://a:b@one.example/x (redirected from http://c:d@two.example/)",
         "http://a:***@one.example/x (redirected from http://c:***@two.example/)"},
        // A password holding an "@" or a ":" is hidden whole, up to the host.
        {"tcp: http://u:p@ss:w@host.example/stream", "tcp: http://u:***@host.example/stream"},
        // At the end of the text, and with an empty user name.
        {"opening https://:secret@host.example", "opening https://:***@host.example"},
        // No password: a user alone, a port, an e-mail address, a path with an "@".
        {"http://listener@host.example/", "http://listener@host.example/"},
        {"http://host.example:8000/a@b", "http://host.example:8000/a@b"},
        {"write to studio@radio.example: at 10:00", "write to studio@radio.example: at 10:00"},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(WithPasswordsMasked(QString::fromUtf8(row.Text)), QString::fromUtf8(row.Shown)) << row.Text;
}

TEST(AddressForLog, CutsALongAddressAndSaysHowLongItWas)
{
    const QString data = QStringLiteral("data:audio/mpeg;base64,") + QString(26000, u'A');
    const QString withPassword =
        QStringLiteral("https://listener:secret@radio.example/") + QString(400, u'p') + QStringLiteral("?end");
    const QString justShort = QStringLiteral("https://radio.example/") + QString(278, u'x');   // 300 characters
    struct Row {
        const char* Name;
        QString Address;
        QString Shown;
    };
    const Row rows[] = {
        {"a data: stream of 26 KB", data,
         data.left(200) + QStringLiteral("... (%1 characters)").arg(data.size())},
        {"a long address with a password", withPassword,
         (QStringLiteral("https://radio.example/") + QString(400, u'p')).left(200) +
             QStringLiteral("... (%1 characters)").arg(withPassword.size())},
        {"300 characters, kept whole", justShort, justShort},
        {"long text that is no address", QString(1000, u'z'),
         QString(200, u'z') + QStringLiteral("... (1000 characters)")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(AddressForLog(row.Address), row.Shown);
        EXPECT_FALSE(AddressForLog(row.Address).contains(QLatin1String("secret")));
        // A message quoting the address carries no more of it than the log.
        EXPECT_EQ(MessageForLog(QStringLiteral("Could not open ") + row.Address + QStringLiteral(": refused"),
                                row.Address),
                  QStringLiteral("Could not open ") + row.Shown + QStringLiteral(": refused"));
    }
}

}  // namespace
