// The HTTP client against a local server: statuses, redirects, compression,
// charsets, cookies, time-outs and refused addresses.
#include "platform/http/net_http_client.h"
#include "tests/support/local_server.h"
#include "tests/support/raw_answer_server.h"
#include "tests/support/row_names.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/tls_servers.h"

#include <httplib.h>

#include <QElapsedTimer>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Works bit by bit in the reflected form of CRC-32 that a gzip trailer uses: the register starts
// with every bit set, takes each byte in at its low end and is inverted on return, so empty data
// gives 0. There is no lookup table; the one input is under two kilobytes.
std::uint32_t Crc32(const QByteArray& Data)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : Data) {
        // Without the cast a signed char such as 0xC3 would widen to 0xFFFFFFC3 and disturb the
        // upper 24 bits of the register as well.
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The gzip trailer stores its numbers with the lowest byte first. Shifting gives that order on any
// host: 0x01020304 is appended as 04 03 02 01.
void AppendLittleEndian(QByteArray& Out, std::uint32_t Value)
{
    for (int shift = 0; shift < 32; shift += 8)
        Out.append(char((Value >> shift) & 0xFF));
}

// A gzip member around the deflate data of qCompress: qCompress writes a 4-byte
// length and a zlib stream (2-byte header, deflate data, 4-byte Adler-32).
QByteArray Gzip(const QByteArray& Plain)
{
    const QByteArray zlib = qCompress(Plain, 9);
    // Six bytes go from the front and four from the end: of a 100-byte result, mid(6, 90) keeps
    // bytes 6 to 95.
    const QByteArray deflate = zlib.mid(4 + 2, zlib.size() - 4 - 2 - 4);
    // The explicit length is needed because the header holds zero bytes; measured as a C string it
    // would end after three. The fourth byte, the flags, is zero, so no optional field follows and
    // the deflate data starts right behind these ten bytes.
    QByteArray gzip("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\xFF", 10);
    gzip += deflate;
    // Both trailer fields describe the plain data, not the compressed, and the checksum comes
    // before the size. A decoder compares them with what it inflated, so a swap would make a good
    // stream look damaged.
    AppendLittleEndian(gzip, Crc32(Plain));
    AppendLittleEndian(gzip, std::uint32_t(Plain.size()));
    return gzip;
}

// Runs Call and returns the message of the ENetHTTPClientException it throws.
template <typename Call>
std::optional<QString> FailureOf(Call&& Fetch)
{
    // Catching by reference also takes the derived kinds, which tests below rely on when a
    // transfer is cancelled or runs past its bound. An exception of another type passes through
    // and fails the test by itself.
    try {
        Fetch();
    } catch (const ENetHTTPClientException& error) {
        return error.Message();
    }
    // Reached only when nothing was thrown; callers assert that there is a value before they look
    // at the text.
    return std::nullopt;
}

// Every test gets a fresh server, client and request, so a request log, a cookie or a changed
// time-out never reaches the next test.
class HttpClientTest : public ::testing::Test {
protected:
    LocalServer Server;
    TNetHTTPClient Client;
    // Built from Client, so it must be declared after it: members are constructed in this order
    // and destroyed in reverse. The request keeps following its client, and the tests change
    // settings on Client after this point and expect the next Get to obey them.
    TNetHTTPRequest Request{Client};
};

// An HTTP error status is no failure of the transfer: Get returns normally for 404 and 500, with
// the body the server sent along.
TEST_F(HttpClientTest, ReturnsStatusAndBodyOfEveryAnswerWithTheStationUserAgent)
{
    struct Row {
        const char* Name;
        int Status;
        QByteArray Body;
    };
    const Row rows[] = {
        {"ok", 200, "<station>ok</station>"},
        {"not found is an answer", 404, "<html>no such page</html>"},
        {"server error is an answer", 500, "<html>broken</html>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const std::string path = "/status" + std::to_string(row.Status);
        Server.ServeText(path, row.Body, "text/html; charset=utf-8", row.Status);
        const auto response = Request.Get(Server.URL(path));
        EXPECT_EQ(response.StatusCode, row.Status);
        EXPECT_EQ(response.ContentAsString, QString::fromUtf8(row.Body));
    }
    const auto logged = Server.Requests();
    // One log entry per row also shows that an error status is not tried again. It is asserted
    // before the loop, which would check nothing on an empty log.
    ASSERT_EQ(logged.size(), std::size(rows));
    for (const auto& entry : logged)
        EXPECT_EQ(entry.UserAgent, "TolvaneRadioPlayer/1.1");
}

TEST_F(HttpClientTest, KeepsTheConnectionBetweenCallsOfOneRequest)
{
    // The handler runs on a thread of the server, so the list of ports is shared between threads
    // and needs the lock on both sides.
    std::mutex lock;
    std::vector<int> clientPorts;
    Server.On("/port", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard guard(lock);
        clientPorts.push_back(request.remote_port);
        response.set_content("ok", "text/plain");
    });
    Request.Get(Server.URL("/port"));
    Request.Get(Server.URL("/port"));
    std::lock_guard guard(lock);
    ASSERT_EQ(clientPorts.size(), 2u);
    // The port is the client's end of the connection. A second connection would come from another
    // port, so equal ports mean that the first one was used again.
    EXPECT_EQ(clientPorts[0], clientPorts[1]);
}

TEST_F(HttpClientTest, FollowsRedirectsOnlyWhenAsked)
{
    Server.On("/old", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/new");
    });
    Server.ServeText("/new", "<moved/>");

    // Client is untouched here, so this also pins that redirects are followed by default.
    const auto followed = Request.Get(Server.URL("/old"));
    EXPECT_EQ(followed.StatusCode, 200);
    EXPECT_EQ(followed.ContentAsString, QStringLiteral("<moved/>"));
    EXPECT_EQ(Server.CountRequests("/new"), 1);

    Client.HandleRedirects = false;
    EXPECT_EQ(Request.Get(Server.URL("/old")).StatusCode, 302);
    // Still 1 from the followed call: with redirects off the client hands back the 302 itself and
    // does not ask for the target.
    EXPECT_EQ(Server.CountRequests("/new"), 1);
}

// Where an answer came from, for whoever must tell that every request pays
// for the detour: the text and the picture calls alike, and nothing left of
// it after a call that failed.
TEST_F(HttpClientTest, TellsWhereTheRedirectsLed)
{
    // This target is relative and the next one absolute, so the chain covers both forms; FinalURL
    // is expected as a full address either way.
    Server.On("/first", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/second"); });
    Server.On("/second", [this](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(Server.URL("/final").toStdString());
    });
    Server.ServeText("/final", "<here/>");
    Server.ServeText("/direct", "<here/>");
    // A server started and stopped again leaves a port on which nothing listens, so connecting is
    // refused at once instead of waiting for a time-out.
    LocalServer gone;
    const QString refused = gone.URL("/direct");
    gone.Stop();

    const struct {
        const char* Name;
        QString URL;
        QString FinalURL;
        int Redirects;
    } rows[] = {
        {"no redirect", Server.URL("/direct"), Server.URL("/direct"), 0},
        {"two redirects", Server.URL("/first"), Server.URL("/final"), 2},
        {"one redirect, half-way", Server.URL("/second"), Server.URL("/final"), 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const auto response = Request.Get(row.URL);
        EXPECT_EQ(response.FinalURL, row.FinalURL);
        EXPECT_EQ(response.Redirects, row.Redirects);
        QByteArray body;
        // This overload returns only the status and fills the body, so the final address and the
        // number of redirects are read from the request itself.
        EXPECT_EQ(Request.Get(row.URL, body), 200);
        EXPECT_EQ(Request.FinalURL(), row.FinalURL);
        EXPECT_EQ(Request.Redirects(), row.Redirects);

        // The failing call comes straight after a good one on purpose: the address and count of
        // that call must be cleared, not left standing as if they belonged to this one.
        EXPECT_THROW(Request.Get(refused, body), ENetHTTPClientException);
        EXPECT_EQ(Request.FinalURL(), QString());
        EXPECT_EQ(Request.Redirects(), 0);
    }
}

// The scheme is checked for the address asked for and again for each target a redirect names, so a
// web server can't lead the client to a local file.
TEST_F(HttpClientTest, RefusesAddressesThatAreNotWebAddressesAlsoAfterARedirect)
{
    Server.On("/to-file", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("file:///etc/passwd");
    });
    Server.On("/to-ftp", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("ftp://127.0.0.1/pub");
    });
    Server.On("/loop", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/loop");
    });
    struct Row {
        const char* Name;
        QString URL;
        QString Expected;   // a part of the message besides the address
    };
    const Row rows[] = {
        {"file address", QStringLiteral("file:///etc/passwd"), QStringLiteral("only http and https")},
        {"ftp address", QStringLiteral("ftp://127.0.0.1/pub"), QStringLiteral("only http and https")},
        {"no address", QString(), QStringLiteral("only http and https")},
        {"redirect to a file", Server.URL("/to-file"), QStringLiteral("to file:///etc/passwd: only http and https")},
        {"redirect to ftp", Server.URL("/to-ftp"), QStringLiteral("to ftp://127.0.0.1/pub: only http and https")},
        {"endless redirects", Server.URL("/loop"), QStringLiteral("Too many redirects")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        QByteArray body;
        const auto message = FailureOf([&] { Request.Get(row.URL, body); });
        ASSERT_TRUE(message.has_value());
        // After a redirect the message has to hold two addresses: the one asked for, checked here,
        // and the refused target, which is part of the row's expected text.
        EXPECT_TRUE(message->contains(row.URL)) << message->toStdString();
        EXPECT_TRUE(message->contains(row.Expected)) << message->toStdString();
        EXPECT_TRUE(body.isEmpty());
    }
    // The same request still works after its failures.
    Server.ServeText("/after", "fine");
    EXPECT_EQ(Request.Get(Server.URL("/after")).ContentAsString, QStringLiteral("fine"));
}

TEST_F(HttpClientTest, AsksForGzipAndInflatesIt)
{
    // The repetition makes the text shrink well, and the letters outside ASCII show that the
    // charset is applied to the inflated bytes, not to the compressed ones.
    const QByteArray plain = QStringLiteral("<now>Grüße aus dem Studio – ").toUtf8().repeated(50) + "</now>";
    const QByteArray compressed = Gzip(plain);
    ASSERT_TRUE(compressed.startsWith("\x1F\x8B"));
    // Guards the test's own data. The plain text is 1606 bytes, so the compressed form must stay
    // below 401; otherwise the test would say little about inflating.
    ASSERT_LT(compressed.size(), plain.size() / 4);
    // Written on a server thread and read here, hence atomic.
    std::atomic<bool> askedForGzip{false};
    Server.On("/gzip", [&](const httplib::Request& request, httplib::Response& response) {
        askedForGzip = request.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
        response.set_header("Content-Encoding", "gzip");
        // A type the test server does not compress again by itself.
        response.set_content(compressed.toStdString(), "application/x-now-playing");
    });

    const auto response = Request.Get(Server.URL("/gzip"));
    EXPECT_TRUE(askedForGzip);
    EXPECT_EQ(response.StatusCode, 200);
    EXPECT_EQ(response.ContentAsString, QString::fromUtf8(plain));

    // The raw overload undoes the content encoding too: its caller gets the plain bytes, not those
    // that went over the wire.
    QByteArray raw;
    EXPECT_EQ(Request.Get(Server.URL("/gzip"), raw), 200);
    EXPECT_EQ(raw, plain);
}

// Body holds the bytes exactly as they are sent and Expected the text they must decode to, so a
// row can pair bytes with a charset that does not fit them.
struct CharsetRow {
    const char* Name;
    std::string ContentType;
    QByteArray Body;
    QString Expected;
};

// Adds a row to the fixture, so each charset case runs as a test of its own with its own server
// and client.
class HttpBodyCharsetTest : public HttpClientTest, public testing::WithParamInterface<CharsetRow> {};

TEST_P(HttpBodyCharsetTest, DecodesTheBodyByTheCharsetOfItsContentType)
{
    const CharsetRow& row = GetParam();
    Server.ServeText("/text", row.Body, row.ContentType);
    const auto response = Request.Get(Server.URL("/text"));
    EXPECT_EQ(response.StatusCode, 200);
    EXPECT_EQ(response.ContentAsString, row.Expected);
}

// The rows fix an order: a byte order mark first, then the named charset, then UTF-8, with U+FFFD
// for what cannot be decoded. Literals are split, as in "\x9F" "e", because a hex escape swallows
// every hex digit that follows. Bodies with zero bytes state their length, which would otherwise
// end at the first zero. In the row beyond the last code point, 3E 00 6B 00 is 0x6B003E, above
// 0x10FFFF, so it is replaced; A follows, and the lone B, a quarter of a unit, is replaced too.
const CharsetRow CharsetRows[] = {
    {"no charset is UTF-8", "text/xml", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", QStringLiteral("Grüße €")},
    {"ISO-8859-1", "text/xml; charset=ISO-8859-1", "Gr\xFC\xDF" "e \xE9t\xE9", QStringLiteral("Grüße été")},
    {"quoted, upper-case name, other parameters", "text/plain; format=flowed; CHARSET=\"latin1\"",
     "caf\xE9", QStringLiteral("café")},
    {"windows-1252", "text/plain; charset=windows-1252", "\x80 \x93quoted\x94 \x85",
     QStringLiteral("€ “quoted” …")},
    {"us-ascii", "text/plain; charset=us-ascii", "plain text", QStringLiteral("plain text")},
    {"UTF-16LE", "text/plain; charset=utf-16le", QByteArray("G\0r\0\xFC\0", 6), QStringLiteral("Grü")},
    {"unknown charset falls back to UTF-8", "text/xml; charset=x-no-such-charset",
     "Gr\xC3\xBC\xC3\x9F" "e", QStringLiteral("Grüße")},
    {"empty charset falls back to UTF-8", "text/xml; charset=", "\xC3\xBC", QStringLiteral("ü")},
    {"a quoted charset ends at its closing quote", "text/xml; charset=\"iso-8859-1\"x", "Gr\xFC",
     QStringLiteral("Grü")},
    {"an empty quoted charset with more after it is UTF-8", "text/xml; charset=\"\"set=\"\"", "\xC3\xBC",
     QStringLiteral("ü")},
    {"a BOM outweighs the header", "text/xml; charset=iso-8859-1", "\xEF\xBB\xBF" "Gr\xC3\xBC\xC3\x9F",
     QStringLiteral("Grüß")},
    {"a UTF-16LE BOM is not taken for UTF-32", "text/xml", QByteArray("\xFF\xFEG\0r\0\xFC\0", 8),
     QStringLiteral("Grü")},
    {"a UTF-16BE BOM", "text/xml; charset=utf-8", QByteArray("\xFE\xFF\0G\0r\0\xFC", 8),
     QStringLiteral("Grü")},
    {"a UTF-32LE BOM", "text/xml", QByteArray("\xFF\xFE\0\0G\0\0\0\xFC\0\0\0", 12),
     QStringLiteral("Gü")},
    {"malformed UTF-8 is replaced", "text/xml", "ok \xC3( \xFF end",
     QStringLiteral("ok \uFFFD( \uFFFD end")},
    {"UTF-8 cut off in a sequence", "text/xml", "ok \xE2\x82", QStringLiteral("ok \uFFFD\uFFFD")},
    {"unpaired UTF-16 surrogates are replaced", "text/plain; charset=utf-16le",
     QByteArray("\x00\xD8" "A\0" "\x00\xDC", 6), QStringLiteral("\uFFFD" "A" "\uFFFD")},
    {"UTF-32 beyond the last code point is replaced", "text/xml",
     QByteArray("\xFF\xFE\0\0" "\x3E\0\x6B\0" "A\0\0\0" "B", 13), QStringLiteral("\uFFFD" "A" "\uFFFD")},
    {"UTF-32BE by its name", "text/xml; charset=UTF-32", QByteArray("\0\x01\xF6\x00" "\0\0\xD8\0", 8),
     QStringLiteral("\U0001F600\uFFFD")},
};

INSTANTIATE_TEST_SUITE_P(Rows, HttpBodyCharsetTest, testing::ValuesIn(CharsetRows), RowName());

TEST_F(HttpClientTest, SharesCookiesBetweenTheRequestsOfOneClientOnAnyThread)
{
    Server.On("/login", [](const httplib::Request& request, httplib::Response& response) {
        // The worker threads below pass a name each, so their cookies stand side by side in the
        // jar instead of overwriting one another.
        const std::string name = request.has_param("name") ? request.get_param_value("name") : "session";
        response.set_header("Set-Cookie", name + "=abc; Path=/");
        response.set_content("ok", "text/plain");
    });
    Server.ServeText("/check", "ok");
    // Reads the newest log entry, so it means something only right after a Get and while no other
    // thread is sending.
    auto lastCookie = [this] { return Server.Requests().back().Cookie; };

    Request.Get(Server.URL("/login"));
    Request.Get(Server.URL("/check"));
    EXPECT_EQ(lastCookie(), "session=abc");

    TNetHTTPRequest second(Client);
    second.Get(Server.URL("/check"));
    EXPECT_EQ(lastCookie(), "session=abc");

    // Two threads, each with its own request, fill and read the one jar at once.
    auto worker = [this](const QString& Name) {
        // Only the client, and with it the cookie jar, is shared between the threads; a request
        // stays with the thread that made it.
        TNetHTTPRequest own(Client);
        for (int i = 0; i < 5; ++i) {
            own.Get(Server.URL("/login?name=" + Name.toStdString()));
            own.Get(Server.URL("/check"));
        }
    };
    std::thread first(worker, QStringLiteral("first"));
    std::thread other(worker, QStringLiteral("other"));
    first.join();
    other.join();
    // Sent after both joins, so the log's last entry is certainly this one and the jar is at rest.
    Request.Get(Server.URL("/check"));
    const std::string cookies = lastCookie();
    // All three must be present, which shows that writers running at once lost nothing. Each is
    // searched for by itself because the order within the header is not fixed.
    for (const char* expected : {"session=abc", "first=abc", "other=abc"})
        EXPECT_NE(cookies.find(expected), std::string::npos) << cookies;

    // The jar belongs to a client, so a second client starts without cookies even towards the same
    // server.
    TNetHTTPClient otherClient;
    TNetHTTPRequest stranger(otherClient);
    stranger.Get(Server.URL("/check"));
    EXPECT_EQ(lastCookie(), "");

    // The jar was full a moment ago, so the empty header comes from the switch, which also applies
    // to a request made before it was set.
    Client.AllowCookies = false;
    Request.Get(Server.URL("/check"));
    EXPECT_EQ(lastCookie(), "");
}

TEST_F(HttpClientTest, NamesTheAddressWhenNothingListens)
{
    LocalServer gone;
    const QString url = gone.URL("/x");
    gone.Stop();

    // Filled beforehand to show that a failed call leaves the caller's bytes alone instead of
    // emptying them.
    QByteArray body("before");
    const auto message = FailureOf([&] { Request.Get(url, body); });
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(*message, QStringLiteral("Could not connect to %1: Connection refused").arg(url));
    EXPECT_EQ(body, QByteArray("before"));

    // Led there by a redirect, or two: the message names the address that
    // refused, and the one that was asked for.
    Server.On("/moved", [url](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(url.toStdString());
    });
    Server.On("/moved-twice", [this](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(Server.URL("/moved").toStdString());
    });
    for (const char* path : {"/moved", "/moved-twice"}) {
        SCOPED_TRACE(path);
        const QString asked = Server.URL(path);
        const auto redirected = FailureOf([&] { Request.Get(asked, body); });
        ASSERT_TRUE(redirected.has_value());
        // For /moved-twice the path is /moved-twice, /moved, refused address. The message names
        // the two ends only, so the expected text has the same shape for one redirect and for two.
        EXPECT_EQ(*redirected,
                  QStringLiteral("Could not connect to %1 (redirected from %2): Connection refused").arg(url, asked));
    }
}

TEST_F(HttpClientTest, GivesUpOnAServerThatStopsSending)
{
    struct Row {
        const char* Name;
        int ResponseTimeout;
        // Called when its row's turn comes, so each path is set up just before it is fetched.
        std::function<void()> Serve;
        std::string Path;
        // The window lies around the row's time-out, such as 500 to 4000 ms for 1000 ms. The lower
        // end rules out a failure for some quicker reason, and the upper end stays below the
        // server's 20 s, so it is the client that gave up.
        qint64 MinMs;
        qint64 MaxMs;
    };
    const Row rows[] = {
        {"headers, then silence", 5000, [this] { Server.ServeStalled("/stall", 20000); }, "/stall", 4000, 9000},
        {"no headers within a shorter time-out", 1000,
         [this] { Server.ServeDelayed("/late", "<late/>", 20000); }, "/late", 500, 4000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        row.Serve();
        // Set on the client between two calls of the same request; the next Get already uses it.
        Client.ResponseTimeout = row.ResponseTimeout;
        QElapsedTimer clock;
        clock.start();
        const auto message = FailureOf([&] { Request.Get(Server.URL(row.Path)); });
        const qint64 elapsed = clock.elapsed();
        ASSERT_TRUE(message.has_value());
        EXPECT_TRUE(message->startsWith(QStringLiteral("Timed out fetching %1").arg(Server.URL(row.Path))))
            << message->toStdString();
        EXPECT_GE(elapsed, row.MinMs);
        // Only the upper limit is stretched for sanitizer builds: they may make the client late,
        // but never early.
        EXPECT_LE(elapsed, row.MaxMs * SanitizerSlowdown);
        std::cout << "[          ] " << row.Name << ": failed after " << elapsed << " ms\n";
    }
}

// A server that keeps sending, too slowly to finish: the response time-out
// never fires, and the request's bound on the whole transfer ends it.
TEST_F(HttpClientTest, GivesUpOnATricklingServerWhenTheWholeTransferTakesTooLong)
{
    Server.ServeTrickle("/trickle.png", QByteArray(4096, 'p'), 20, "image/png");
    Server.On("/moved.png", [this](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(Server.URL("/trickle.png").toStdString());
    });
    struct Row {
        const char* Name;
        std::string Path;
        QString Named;   // how the message names the address
    };
    const Row rows[] = {
        {"the picture itself", "/trickle.png", Server.URL("/trickle.png")},
        {"led there by a redirect", "/moved.png",
         QStringLiteral("%1 (redirected from %2)").arg(Server.URL("/trickle.png"), Server.URL("/moved.png"))},
    };
    Request.WholeTransferTimeout = 1500;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        QByteArray body("before");
        QElapsedTimer clock;
        clock.start();
        std::optional<QString> message;
        // Not done with FailureOf, because the type counts here: a plain time-out would leave by
        // another exception and fail the test, so callers can tell this bound from silence.
        try {
            Request.Get(Server.URL(row.Path), body);
        } catch (const ENetHTTPTransferTooLong& error) {
            message = error.Message();
        }
        const qint64 elapsed = clock.elapsed();
        ASSERT_TRUE(message.has_value()) << "no ENetHTTPTransferTooLong";
        EXPECT_EQ(*message, QStringLiteral("Timed out fetching %1: the whole answer took longer than 1500 ms").arg(row.Named));
        EXPECT_GE(elapsed, 1400);
        EXPECT_LE(elapsed, 4000 * SanitizerSlowdown);
        // Some of the picture had arrived by then, yet none of it reaches the caller: the body is
        // replaced only when the transfer succeeds.
        EXPECT_EQ(body, QByteArray("before"));
    }
    // The bound belongs to the request: a request with the default one still
    // fetches a whole answer that takes longer than this one allowed.
    Request.WholeTransferTimeout = TNetHTTPRequest::MaxWholeTransferTimeout;
    // The 2000 ms lie past the earlier bound of 1500 but within the default response time-out of 5
    // s, so this fetch succeeds only if the bound was really raised.
    Server.ServeDelayed("/slow.png", "picture", 2000);
    QByteArray body;
    EXPECT_EQ(Request.Get(Server.URL("/slow.png"), body), 200);
    EXPECT_EQ(body, QByteArray("picture"));
}

// A listening socket whose accept queue is full: the kernel drops further
// connection attempts, so a connect neither succeeds nor fails.
class UnacceptingListener {
public:
    // The port is left at zero, so the kernel picks a free one and tests running side by side do
    // not collide. getsockname then writes the chosen port back into address, which also serves as
    // the target of the fillers.
    UnacceptingListener()
    {
        FListener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The order carries the set-up: each call runs only if the one before it succeeded, and
        // getsockname must follow bind, which settles the port.
        if (FListener < 0 || ::bind(FListener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(FListener, 0) != 0 ||
            ::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("test listener could not be set up");
        FPort = ntohs(address.sin_port);
        for (int i = 0; i < 3; ++i) {
            // Even with a backlog of 0 Linux queues a connection, so some must be spent on filling
            // it. They are non-blocking because those that find the queue full never complete; a
            // blocking connect would hang the constructor. For the same reason the result of
            // connect is not looked at.
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), length);
            FFillers.push_back(filler);
        }
    }
    ~UnacceptingListener()
    {
        // The fillers are held open for the whole life of the object, and the list exists so that
        // they can be closed here.
        for (const int filler : FFillers)
            ::close(filler);
        ::close(FListener);
    }
    // The object owns its descriptors; a copy would close the same numbers a second time, perhaps
    // after they were given to something else.
    UnacceptingListener(const UnacceptingListener&) = delete;
    UnacceptingListener& operator=(const UnacceptingListener&) = delete;

    QString URL() const { return QStringLiteral("http://127.0.0.1:%1/never").arg(FPort); }

private:
    int FListener = -1;
    int FPort = 0;
    std::vector<int> FFillers;
};

TEST_F(HttpClientTest, GivesUpOnAConnectionThatIsNeverAccepted)
{
    UnacceptingListener listener;
    // Shorter than the default of 5 s, and the upper limit below is 4 s in a normal build, so
    // passing shows that this setting was in force and not the default.
    Client.ConnectionTimeout = 1000;
    QElapsedTimer clock;
    clock.start();
    const auto message = FailureOf([&] { Request.Get(listener.URL()); });
    const qint64 elapsed = clock.elapsed();
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->startsWith(QStringLiteral("Timed out fetching %1").arg(listener.URL())))
        << message->toStdString();
    EXPECT_GE(elapsed, 900);
    EXPECT_LE(elapsed, 4000 * SanitizerSlowdown);
}

TEST_F(HttpClientTest, RefusesAServerWhoseCertificateNobodyVouchesFor)
{
    TOLVANE_SKIP_UNDER_THREAD_SANITIZER("openssl");
    // Signed by an authority of the test's own, which the client was never given.
    TTlsServers tls;
    LocalServer& server = tls.ThisHost;
    server.ServeText("/", "secret", "text/plain");
    const auto message = FailureOf([&] { Request.Get(server.URL("/")); });
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->startsWith(QStringLiteral("Secure connection to %1 failed").arg(server.URL("/"))))
        << message->toStdString();
    // The handshake fails before any HTTP is sent, so the server never learns which path was
    // wanted.
    EXPECT_EQ(server.CountRequests("/"), 0);
}

TEST_F(HttpClientTest, AnAddedAuthorityIsTrustedAndTheHostNameStillChecked)
{
    TOLVANE_SKIP_UNDER_THREAD_SANITIZER("openssl");
    TTlsServers tls;
    LocalServer& secure = tls.ThisHost;
    LocalServer& otherName = tls.AnotherHost;
    tls.OnBoth([](LocalServer& Each) { Each.ServeText("/doc.xml", "<station/>"); });

    // Before the authority is added the client trusts only the system's.
    ASSERT_TRUE(FailureOf([&] { Request.Get(secure.URL("/doc.xml")); }).has_value());

    // Takes effect on the fixture's request although that was made earlier and has already failed
    // once against this server.
    Client.AddTrustedCA(tls.AuthorityPem());
    EXPECT_EQ(Request.Get(secure.URL("/doc.xml")).ContentAsString, QStringLiteral("<station/>"));
    // The certificate comes from the authority just added and differs in the host name, so only
    // the name check can refuse it.
    const auto message = FailureOf([&] { Request.Get(otherName.URL("/doc.xml")); });
    ASSERT_TRUE(message.has_value()) << "a trusted authority's certificate for another name";
    EXPECT_TRUE(message->startsWith(QStringLiteral("Secure connection to %1 failed").arg(otherName.URL("/doc.xml"))))
        << message->toStdString();
    EXPECT_EQ(otherName.CountRequests("/doc.xml"), 0);
}

TEST_F(HttpClientTest, StopsAnAnswerThatIsTooLarge)
{
    constexpr size_t Chunk = 1024 * 1024;
    // Shared with the server's threads, which may still be sending when the test ends.
    const auto block = std::make_shared<const std::string>(Chunk, 'x');
    // Sent in chunks, without a length, so the client can find out only by counting what arrives.
    Server.On("/endless", [this, block](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider(
            "application/octet-stream", [this, block](size_t, httplib::DataSink& sink) {
                // Two things end the sending: the server shutting down, which would otherwise wait
                // for this handler, and a failed write once the client has hung up.
                return !Server.Stopping() && sink.write(block->data(), block->size());
            });
    });
    // This answer announces its 100 MiB in advance. It must end in the same message as the endless
    // one, whether the limit is met in the header or in the body.
    Server.On("/declared", [this, block](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(
            size_t(100) * Chunk, "application/octet-stream",
            [this, block](size_t, size_t, httplib::DataSink& sink) {
                return !Server.Stopping() && sink.write(block->data(), block->size());
            });
    });
    for (const std::string path : {"/endless", "/declared"}) {
        SCOPED_TRACE(path);
        QByteArray body;
        const auto message = FailureOf([&] { Request.Get(Server.URL(path), body); });
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(*message,
                  QStringLiteral("The answer from %1 is too large: more than 64 MiB").arg(Server.URL(path)));
    }
}

TEST_F(HttpClientTest, RawGetGivesTheExactBytesAndTheStatus)
{
    QByteArray picture;
    // Runs through all 256 byte values, zero and invalid UTF-8 included, so a text conversion or a
    // stop at the first zero would show.
    for (int i = 0; i < 3000; ++i)
        picture.append(char(i % 256));
    Server.On("/logo.png", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(picture.toStdString(), "image/png");
    });
    Server.ServeText("/missing.png", "<html>gone</html>", "text/html", 404);

    // The stale contents must be gone afterwards: a good answer replaces the body and does not
    // append to it.
    QByteArray body("stale contents");
    EXPECT_EQ(Request.Get(Server.URL("/logo.png"), body), 200);
    EXPECT_EQ(body, picture);

    EXPECT_EQ(Request.Get(Server.URL("/missing.png"), body), 404);
    EXPECT_EQ(body, QByteArray("<html>gone</html>"));
}

}   // namespace

// A transfer cancelled from another thread ends at once in every phase, at
// the default time-outs (5 s, which a transfer that ignored the cancel would
// run into), and the run after it fetches as usual.
TEST_F(HttpClientTest, CancelEndsATransferAtOnceInEveryPhase)
{
    Server.ServeDelayed("/silent", "<late/>", 30000);
    Server.ServeTrickle("/trickle", "<trickle/>", 1);
    Server.ServeText("/ok", "<ok/>");
    NeverAcceptingServer neverAccepting;
    // The rows stand for the phases of a transfer: waiting for an answer, receiving one, and still
    // connecting.
    struct Row {
        const char* Name;
        QString URL;
        std::string LoggedPath;   // empty: the server never sees the request
    };
    const Row rows[] = {
        {"a server that sends nothing", Server.URL("/silent"), "/silent"},
        {"a server that trickles a byte a second", Server.URL("/trickle"), "/trickle"},
        {"a server that never accepts", neverAccepting.URL("/never"), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Server.ClearLog();
        // A new token for each row, because a cancelled one ends any fetch that is given it, as it
        // would the next row's. It is shared between the fetching thread and this one.
        auto token = std::make_shared<TCancellation>();
        std::atomic<bool> started{false};
        // This and the flag below are plain variables written by the fetching thread; that is
        // sound only because they are read after join.
        std::optional<QString> failure;
        bool cancelled = false;
        std::thread fetcher([&] {
            TNetHTTPRequest request(Client, token);
            started = true;
            // The cancelled kind is caught first because the general kind covers it too; in the
            // other order the flag would never be set.
            try {
                QByteArray body;
                request.Get(row.URL, body);
            } catch (const ENetHTTPCancelled& error) {
                cancelled = true;
                failure = error.Message();
            } catch (const ENetHTTPClientException& error) {
                failure = error.Message();
            }
        });
        if (!row.LoggedPath.empty()) {
            // Waits until the server has logged the request, so the cancel hits a running transfer
            // and not one that has yet to begin.
            ASSERT_TRUE(QTest::qWaitFor([&] { return Server.CountRequests(row.LoggedPath) == 1; }, 5000));
        } else {
            // Nothing to observe while the connect hangs: give it a moment to begin.
            ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, 5000));
            QTest::qWait(300);
        }
        // Started right before the cancel, so the waiting above does not count and the figure is
        // the time the transfer needs to let go.
        QElapsedTimer clock;
        clock.start();
        token->Cancel();
        fetcher.join();
        const qint64 elapsed = clock.elapsed();
        EXPECT_TRUE(cancelled) << (failure ? failure->toStdString() : "no failure");
        EXPECT_EQ(failure.value_or(QString()), QStringLiteral("Cancelled fetching %1").arg(row.URL));
        // Well under the 5 s of the time-outs; the bench holds the exact figure.
        EXPECT_LT(elapsed, 1000 * SanitizerSlowdown);
        std::cout << "[          ] " << row.Name << ": ended " << elapsed << " ms after the cancel\n";
    }
    // The cancel belonged to its run alone.
    TNetHTTPRequest next(Client, std::make_shared<TCancellation>());
    EXPECT_EQ(next.Get(Server.URL("/ok")).ContentAsString, QStringLiteral("<ok/>"));
}

TEST_F(HttpClientTest, EachRequestHasItsOwnSizeLimit)
{
    Server.ServeText("/doc", QByteArray(3000, 'x'), "text/plain");
    // The 3000 bytes are over this limit, and the message gives it in KiB: 2048 / 1024 = 2.
    Request.MaxBodyBytes = 2048;
    const auto message = FailureOf([&] { Request.Get(Server.URL("/doc")); });
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(*message, QStringLiteral("The answer from %1 is too large: more than 2 KiB").arg(Server.URL("/doc")));
    // Exactly the size of the answer: the limit itself is still allowed, and only more than that
    // fails. It also shows that the request works again after the failure.
    Request.MaxBodyBytes = 3000;
    EXPECT_EQ(Request.Get(Server.URL("/doc")).ContentAsString.size(), 3000);
}

// A bound on the whole transfer ends an answer that trickles in without ever
// falling silent for the response time-out, also behind a redirect, with a
// message naming the address and the bound; an answer within it is untouched,
// and the bound is the request's own.
TEST_F(HttpClientTest, EachRequestCanBoundTheWholeTransfer)
{
    // Not a text type, which the server would gzip, holding the bytes back until
    // its compressor had a block: the bytes go out as they are written.
    Server.ServeTrickle("/trickle", "<nowplaying><LIVETEXT>slow</LIVETEXT></nowplaying>", 4);
    Server.On("/moved", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/trickle");
    });
    // Fetched last, with the short bound still set, to show that a quick answer is not affected by
    // it.
    Server.ServeText("/quick", "<quick/>");
    constexpr int BoundMs = 1500;
    struct Row {
        const char* Name;
        std::string Path;
        QString Named;   // how the message names the address: where the transfer was
    };
    const Row rows[] = {
        {"a trickling answer", "/trickle", Server.URL("/trickle")},
        {"a redirect to a trickling answer", "/moved",
         QStringLiteral("%1 (redirected from %2)").arg(Server.URL("/trickle"), Server.URL("/moved"))},
    };
    Request.WholeTransferTimeout = BoundMs;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        QElapsedTimer clock;
        clock.start();
        const auto message = FailureOf([&] { Request.Get(Server.URL(row.Path)); });
        const qint64 elapsed = clock.elapsed();
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(*message, QStringLiteral("Timed out fetching %1: the whole answer took longer than %2 ms")
                                .arg(row.Named)
                                .arg(BoundMs));
        EXPECT_GE(elapsed, BoundMs - 5);   // libcurl may end it a fraction of a millisecond early
        EXPECT_LT(elapsed, (BoundMs + 1000) * SanitizerSlowdown);
        std::cout << "[          ] " << row.Name << ": failed after " << elapsed << " ms\n";
    }
    EXPECT_EQ(Request.Get(Server.URL("/quick")).ContentAsString, QStringLiteral("<quick/>"));

    // Another request of the same client keeps the default bound: the same
    // answer is still arriving when the short bound would have ended it.
    std::atomic<bool> ended{false};
    std::optional<QString> failure;
    // The second transfer would go on long after the check is made, so it needs a token by which
    // the test can end it.
    auto token = std::make_shared<TCancellation>();
    std::thread fetcher([&] {
        TNetHTTPRequest request(Client, token);
        failure = FailureOf([&] { request.Get(Server.URL("/trickle")); });
        // Set last, after the failure is stored: whoever sees it true may read the failure without
        // a lock.
        ended = true;
    });
    // Waits 2500 ms, a second more than the short bound, and expects the transfer to be still
    // running. The text behind it is read only if it has ended.
    EXPECT_FALSE(QTest::qWaitFor([&] { return ended.load(); }, BoundMs + 1000))
        << (failure ? failure->toStdString() : "it ended without a failure");
    token->Cancel();
    fetcher.join();
    // The reason must be the cancel; a time-out message here would mean that some bound had ended
    // the transfer first.
    EXPECT_EQ(failure.value_or(QString()), QStringLiteral("Cancelled fetching %1").arg(Server.URL("/trickle")));
}

namespace {

// Keeps what a streamed answer brought, and stops after StopAfter bytes.
class TCollectingReceiver : public THTTPStreamReceiver {
public:
    // The default of -1 never stops the stream, which leaves the end to the server or to a cancel.
    explicit TCollectingReceiver(qsizetype StopAfter = -1) : FStopAfter(StopAfter) {}
    bool Head(const THTTPStreamHead& Head) override
    {
        ++Heads;
        // Copied, so that a test can look at the head after the stream has ended.
        Answer = Head;
        return true;
    }
    bool Data(const char* Bytes, std::size_t Size) override
    {
        EXPECT_EQ(Heads, 1) << "the head comes before the body";
        Body.append(Bytes, qsizetype(Size));
        // The whole piece is kept before the size is compared, so Body may run past the mark: with
        // a mark of 20000, 19000 bytes held and 4096 more arriving, it ends at 23096. Returning
        // false ends the transfer.
        return FStopAfter < 0 || Body.size() < FStopAfter;
    }
    int Heads = 0;
    THTTPStreamHead Answer;
    QByteArray Body;

private:
    qsizetype FStopAfter;
};

}   // namespace

// A stream is taken as it arrives: the head first (where redirects ended, the
// status with the server's words), then the body, until the server ends it or
// the receiver has enough, which ends the transfer on the server too.
TEST_F(HttpClientTest, StreamsAnAnswerToItsReceiverUntilEitherEndsIt)
{
    Server.ServeEndlessAudio("/live.mp3", TestAudioLoop(), 12000);
    Server.On("/listen", [this](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(Server.URL("/live.mp3").toStdString());
    });
    TCollectingReceiver endless(20000);
    EXPECT_EQ(Request.Stream(Server.URL("/listen"), endless), TNetHTTPRequest::TStreamEnd::StoppedByReceiver);
    EXPECT_EQ(endless.Answer.StatusCode, 200);
    EXPECT_EQ(endless.Answer.ContentType, QByteArray("audio/mpeg"));
    EXPECT_EQ(endless.Answer.EffectiveURL, Server.URL("/live.mp3"));
    EXPECT_EQ(endless.Answer.Redirects, 1);
    EXPECT_EQ(endless.Answer.ReasonPhrase, QByteArray("OK"));
    // left() gives no more than the loop holds, so this also requires that the stream was stopped
    // before the loop came round again.
    EXPECT_EQ(endless.Body, TestAudioLoop().left(endless.Body.size()));
    EXPECT_GE(endless.Body.size(), 20000);
    // The server learns only through its own writes that the client has gone, a little after
    // Stream has returned, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server.OpenAudioStreams() == 0; }, 3000)) << "the stream was let go";
    for (const auto& request : Server.Requests())
        EXPECT_EQ(request.UserAgent, "TolvaneRadioPlayer/1.1");

    // An error status is an answer with its own words, and a body without a
    // head-only shortcut; an empty answer still has its head.
    TRawAnswerServer icecast("HTTP/1.0 401 Authentication Required\r\nContent-Type: text/html\r\n\r\nNo");
    TCollectingReceiver refused;
    EXPECT_EQ(Request.Stream(icecast.URL("/live.mp3"), refused), TNetHTTPRequest::TStreamEnd::Finished);
    EXPECT_EQ(refused.Answer.StatusCode, 401);
    EXPECT_EQ(refused.Answer.ReasonPhrase, QByteArray("Authentication Required"));
    EXPECT_EQ(refused.Answer.Redirects, 0);
    EXPECT_EQ(refused.Body, QByteArray("No"));

    Server.ServeText("/empty", "", "text/plain", 204);
    TCollectingReceiver empty;
    EXPECT_EQ(Request.Stream(Server.URL("/empty"), empty), TNetHTTPRequest::TStreamEnd::Finished);
    EXPECT_EQ(empty.Heads, 1);
    EXPECT_EQ(empty.Answer.StatusCode, 204);
}

// Each failure says what kind it is, for the player's reasons and the
// station check's advice; a stream that goes silent times out like a document.
TEST_F(HttpClientTest, StreamFailuresSayWhatKindTheyAre)
{
    // Kept outside the block, so that the server is gone altogether before the port is used.
    int refusedPort = 0;
    {
        LocalServer gone;
        refusedPort = gone.Port();
        gone.Stop();
    }
    Server.ServeStalled("/stalled", 10000);
    Server.On("/to-file", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("file:///etc/passwd");
    });
    Server.On("/loop", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/loop"); });
    // Accepts and closes without sending a byte, which has to be told apart from a refused
    // connection.
    TRawAnswerServer closing("");
    // Keeps the row with the silent server short; that server would stay silent far longer.
    Client.ResponseTimeout = 500;
    struct Row {
        const char* Name;
        QString Address;
        THTTPFailure Failure;
    };
    const Row rows[] = {
        {"refused", QStringLiteral("http://127.0.0.1:%1/live").arg(refusedPort), THTTPFailure::Refused},
        {"closed before an answer", closing.URL("/live"), THTTPFailure::Reset},
        {"silent after the headers", Server.URL("/stalled"), THTTPFailure::TimedOut},
        {"redirected to a local file", Server.URL("/to-file"), THTTPFailure::NotWebAddress},
        {"redirected for ever", Server.URL("/loop"), THTTPFailure::TooManyRedirects},
        {"not a web address", QStringLiteral("ftp://127.0.0.1/live"), THTTPFailure::NotWebAddress},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TCollectingReceiver receiver;
        try {
            Request.Stream(row.Address, receiver);
            // Reached only when Stream returned normally, which for these rows is itself an error.
            ADD_FAILURE() << "no failure";
        } catch (const ENetHTTPClientException& error) {
            // Compared as numbers so that the test framework can print both values.
            EXPECT_EQ(int(error.Failure()), int(row.Failure)) << error.Message().toStdString();
        }
    }

    // A cancel ends a stream that plays, at once.
    Server.ServeEndlessAudio("/live.mp3", TestAudioLoop(), 12000);
    const TCancelToken token = std::make_shared<TCancellation>();
    TNetHTTPRequest cancellable(Client, token);
    TCollectingReceiver receiver;
    std::thread cancel([&] {
        // Gives the stream time to start. The check below that some body arrived confirms that the
        // cancel met a stream already playing.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        token->Cancel();
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(cancellable.Stream(Server.URL("/live.mp3"), receiver), ENetHTTPCancelled);
    // The clock started before the 300 ms of sleep, so the limit includes them.
    EXPECT_LT(timer.elapsed(), 2000 * SanitizerSlowdown);
    EXPECT_GT(receiver.Body.size(), 0);
    cancel.join();
}
