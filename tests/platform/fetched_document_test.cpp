// A station document as the window and the station check both fetch and read
// it: the status not examined, the body parsed whatever it is, a failed
// transfer leaving the document there was, a cancelled one ending the fetch.
#include "core/xml_document.h"
#include "platform/http/fetched_document.h"
#include "tests/support/local_server.h"

#include <gtest/gtest.h>

#include <memory>

TEST(FetchedDocument, ReadAsThePlayerReadsEveryStationDocument)
{
    LocalServer server;
    server.ServeText("/ok.xml", "<radioplayer><config/></radioplayer>");
    server.ServeText("/error-page.xml", "<error>gone</error>", "text/xml", 404);
    server.ServeText("/page.html", "<html><p>Bad gateway<br></p></html>", "text/html", 502);
    server.ServeText("/large.xml", "<a>" + QByteArray(2000, 'x') + "</a>");
    LocalServer refusing;
    const QString refused = refusing.URL("/radioplayer.xml");
    refusing.Stop();

    const struct {
        const char* Name;
        QString URL;
        qint64 MaxBytes;
        bool Received;
        int Status;
        QString Root;       // the document's root after the read; empty: the one before stays
        const char* Error;  // part of the reason, empty when read
    } rows[] = {
        {"a document", server.URL("/ok.xml"), 4096, true, 200, "radioplayer", ""},
        {"an error status with a document", server.URL("/error-page.xml"), 4096, true, 404, "error", ""},
        {"an error page that is no XML", server.URL("/page.html"), 4096, true, 502, "", "XML parse error"},
        {"a body over the limit", server.URL("/large.xml"), 1000, false, 0, "before", "1000"},
        {"a refused connection", refused, 4096, false, 0, "before", "Could not connect"},
    };
    TNetHTTPClient client;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TNetHTTPRequest request(client);
        const TFetchedText fetched = FetchText(request, row.URL, {row.MaxBytes});
        EXPECT_EQ(fetched.URL, row.URL);
        EXPECT_EQ(fetched.Received, row.Received) << fetched.Error.toStdString();
        EXPECT_EQ(fetched.StatusCode, row.Status);

        TXMLDocument document;
        document.SetXML(QStringLiteral("<before/>"));
        document.SetActive(true);
        const QString failure = ReadFetchedDocument(fetched, document);
        if (*row.Error == '\0') {
            EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        } else {
            EXPECT_TRUE(failure.contains(QLatin1String(row.Error))) << failure.toStdString();
        }
        if (!row.Root.isEmpty()) {
            ASSERT_TRUE(document.Active());
            EXPECT_EQ(document.DocumentElement().NodeName(), row.Root);
        }
    }
}

TEST(FetchedDocument, ACancelledFetchEndsWithoutAnOutcome)
{
    LocalServer server;
    server.ServeStalled("/slow.xml", 30000);
    TNetHTTPClient client;
    auto cancellation = std::make_shared<TCancellation>();
    cancellation->Cancel();
    TNetHTTPRequest request(client, cancellation);
    EXPECT_THROW(FetchText(request, server.URL("/slow.xml"), {4096}), ENetHTTPCancelled);
}
