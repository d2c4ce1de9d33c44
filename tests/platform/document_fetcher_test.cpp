// The download service the window and the station check share: fetches run
// off the UI thread and hand their outcomes back on it, in order, bounded by
// the caller's limits, dropped once cancelled; and the in-line calls of the
// station check give the same outcomes for the same answers.
#include "platform/http/document_fetcher.h"
#include "tests/support/local_server.h"
#include "tests/support/test_pictures.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Each test gets its own server, client, fetcher and set of runs. Fetcher is built on Client, so
// Client has to be declared before it. Members are destroyed in reverse order, so Runs goes first,
// while the fetcher, client and server that its runs work with still exist.
class DocumentFetcherTest : public testing::Test {
protected:
    // Waits by turning the event loop, so outcomes posted to this thread are still handed over
    // meanwhile. Returns false if a run is still counted when the time is up.
    bool Ended(int TimeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return Runs.Running() == 0; }, TimeoutMs);
    }

    LocalServer Server;
    TNetHTTPClient Client;
    TDocumentFetcher Fetcher{Client};
    TBackgroundThreads Runs;
};

TEST_F(DocumentFetcherTest, HandsTheOutcomesBackOnTheUIThreadInTheirOrder)
{
    Server.ServeText("/one.xml", "<one/>");
    Server.ServeText("/gone.xml", "<error/>", "text/xml", 404);
    Server.ServeText("/large.xml", "<a>" + QByteArray(4000, 'x') + "</a>");
    // The address comes from a server that really listened and is then stopped, so connecting to
    // it is refused at once. The URL is taken before Stop, while the server still has its port.
    LocalServer refusing;
    const QString refused = refusing.URL("/two.xml");
    refusing.Stop();

    std::optional<std::vector<TFetchedText>> arrived;
    QThread* arrivedOn = nullptr;
    // The failing addresses stand between the good ones, so an outcome that was dropped or moved
    // would show. The rows of the expected table below follow this order, as they are matched by
    // index.
    const QStringList urls = {Server.URL("/one.xml"), refused, Server.URL("/gone.xml"), Server.URL("/large.xml")};
    // The limit of 1000 is for one body: /large.xml has 3 + 4000 + 4 = 4007 bytes and fails, while
    // the others stay far below it.
    Fetcher.FetchTexts(Runs, urls, {1000}, [&](const std::vector<TFetchedText>& Outcomes) {
        arrived = Outcomes;
        arrivedOn = QThread::currentThread();
    });
    // Nothing arrives before the UI thread's event loop turns.
    EXPECT_FALSE(arrived);
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.has_value(); }, 10000));
    EXPECT_EQ(arrivedOn, QCoreApplication::instance()->thread());

    // Has to be an ASSERT: the loop below indexes urls and the four expected rows by the position
    // in this vector.
    ASSERT_EQ(arrived->size(), 4u);
    const struct {
        bool Received;
        int Status;
        const char* Text;
        // Received tells whether an answer came in whole, whatever its status: the 404 counts as
        // received and keeps its body. A fetch that fails reports status 0 and no text, even over
        // the limit, where the server did answer.
        const char* Error;
    } expected[] = {
        {true, 200, "<one/>", ""},
        {false, 0, "", "Could not connect"},
        {true, 404, "<error/>", ""},
        {false, 0, "", "1000"},   // over the body limit, which the message names
    };
    for (std::size_t i = 0; i < arrived->size(); ++i) {
        SCOPED_TRACE(urls[int(i)].toStdString());
        const TFetchedText& outcome = (*arrived)[i];
        EXPECT_EQ(outcome.URL, urls[int(i)]);
        EXPECT_EQ(outcome.Received, expected[i].Received) << outcome.Error.toStdString();
        EXPECT_EQ(outcome.StatusCode, expected[i].Status);
        EXPECT_EQ(outcome.Text, QString::fromUtf8(expected[i].Text));
        EXPECT_TRUE(outcome.Error.contains(QString::fromUtf8(expected[i].Error))) << outcome.Error.toStdString();
    }
    // Every request is the player's, with the client's User-Agent.
    for (const auto& request : Server.Requests())
        EXPECT_EQ(request.UserAgent, "TolvaneRadioPlayer/1.1") << request.Path;
    // The callback can run before its run is counted out, so the count is waited for separately.
    EXPECT_TRUE(Ended());
}

TEST_F(DocumentFetcherTest, AWholeTransferBoundEndsATricklingAnswer)
{
    Server.ServeTrickle("/trickle.xml", "<nowplaying/>", 20);
    std::optional<TFetchedText> arrived;
    // The body is 13 bytes against a limit of 4096, so the second bound, 500, is what ends this
    // transfer; the error has to name it.
    Fetcher.FetchTexts(Runs, {Server.URL("/trickle.xml")}, {4096, 500},
                       [&](const std::vector<TFetchedText>& Outcomes) { arrived = Outcomes.front(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.has_value(); }, 10000));
    EXPECT_FALSE(arrived->Received);
    EXPECT_TRUE(arrived->Error.contains(QStringLiteral("500"))) << arrived->Error.toStdString();
}

TEST_F(DocumentFetcherTest, ACancelledFetchEndsAtOnceAndHandsNothingBack)
{
    Server.ServeStalled("/silent.xml", 30000);
    Server.ServeStalled("/silent.png", 30000);
    bool textArrived = false;
    bool pictureArrived = false;
    const TCancelToken text = Fetcher.FetchTexts(Runs, {Server.URL("/silent.xml")}, {4096},
                                                 [&](const std::vector<TFetchedText>&) { textArrived = true; });
    // The whole-transfer bound of 60000 is longer than the server's stall of 30000, so it cannot
    // be what ends this fetch.
    const TCancelToken picture = Fetcher.FetchPicture(Runs, Server.URL("/silent.png"), {4096, 60000, QSize()},
                                                      [&](const TPictureDownload&) { pictureArrived = true; });
    // Both requests must have reached the server before the cancel; otherwise the test could pass
    // on fetches that had not begun to wait for an answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server.CountRequests("/silent.png") == 1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server.CountRequests("/silent.xml") == 1; }, 5000));
    text->Cancel();
    picture->Cancel();
    // Far inside the response time-out of 5 seconds.
    EXPECT_TRUE(Ended(3000));
    // Gives an outcome that was already queued for this thread its chance to arrive, so that the
    // checks below would catch it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(textArrived);
    EXPECT_FALSE(pictureArrived);

    // Cancelling the whole set does the same, and later fetches run as usual.
    Fetcher.FetchTexts(Runs, {Server.URL("/silent.xml")}, {4096},
                       [&](const std::vector<TFetchedText>&) { textArrived = true; });
    // Returns after the threads are joined, so a delivery could then come solely from the event
    // queue, which the next line empties.
    Runs.CancelAndJoin();
    QCoreApplication::processEvents();
    EXPECT_FALSE(textArrived);
    // textArrived is still false here, so it can serve once more: it turning true shows that the
    // same set of runs takes new work after being cancelled.
    Server.ServeText("/ok.xml", "<ok/>");
    Fetcher.FetchTexts(Runs, {Server.URL("/ok.xml")}, {4096},
                       [&](const std::vector<TFetchedText>&) { textArrived = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return textArrived; }, 10000));
}

// The same answers through the window's off-thread calls and the station
// check's in-line ones: the check reports what the player meets.
TEST_F(DocumentFetcherTest, PicturesArriveAsTheyDecodeOffTheThreadAndInLine)
{
    Server.ServeText("/big.png", PngPicture(Qt::red, 400, 400), "image/png");
    Server.ServeText("/missing.png", "<html>not here</html>", "text/html", 404);
    Server.ServeText("/junk.png", "these are no picture's bytes", "image/png");
    Server.ServeText("/huge.png", PngPicture(Qt::red, 300, 300), "image/png");
    LocalServer refusing;
    const QString refused = refusing.URL("/gone.png");
    refusing.Stop();

    using TOutcome = TPictureDownload::TOutcome;
    // Size doubles as the mark for whether a picture is expected: a default QSize is invalid and
    // means none. The first two rows fetch the same 400 x 400 file, so ShownAt alone accounts for
    // the 100 x 100 result. Junk bytes keep status 200 because the answer came and the decoding
    // failed; a body over its limit reports 0. The row with a limit of 100 relies on the encoded
    // picture being larger than that.
    const struct {
        const char* Name;
        QString URL;
        qint64 MaxBytes;
        QSize ShownAt;
        TOutcome Outcome;
        int Status;
        QSize Size;
    } rows[] = {
        {"decoded as it is", Server.URL("/big.png"), 1 << 20, QSize(), TOutcome::Picture, 200, QSize(400, 400)},
        {"decoded to the size it is shown at", Server.URL("/big.png"), 1 << 20, QSize(100, 100), TOutcome::Picture, 200,
         QSize(100, 100)},
        {"another status", Server.URL("/missing.png"), 1 << 20, QSize(), TOutcome::Status, 404, QSize()},
        {"bytes that are no picture", Server.URL("/junk.png"), 1 << 20, QSize(), TOutcome::Failed, 200, QSize()},
        {"over the body limit", Server.URL("/huge.png"), 100, QSize(), TOutcome::Failed, 0, QSize()},
        {"nobody listening", refused, 1 << 20, QSize(), TOutcome::Failed, 0, QSize()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const TPictureBounds bounds{row.MaxBytes, TNetHTTPRequest::MaxWholeTransferTimeout, row.ShownAt};
        std::optional<TPictureDownload> arrived;
        Fetcher.FetchPicture(Runs, row.URL, bounds, [&](const TPictureDownload& Outcome) { arrived = Outcome; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.has_value(); }, 10000));
        // Runs on this thread and returns its outcome directly, with the same address and bounds
        // as the fetch above.
        TPictureDownload inLine = Fetcher.FetchPictureNow(row.URL, bounds);
        for (const TPictureDownload* outcome : {&*arrived, &inLine}) {
            SCOPED_TRACE(outcome == &inLine ? "in line" : "off the UI thread");
            EXPECT_EQ(int(outcome->Outcome), int(row.Outcome)) << outcome->Error.toStdString();
            EXPECT_EQ(outcome->Status, row.Status);
            EXPECT_EQ(outcome->Picture.isNull(), !row.Size.isValid());
            if (row.Size.isValid()) {
                EXPECT_EQ(outcome->Picture.size(), row.Size);
            }
            // A 404 is an outcome of its own and not a failure: it carries its status and leaves
            // Error empty.
            EXPECT_EQ(outcome->Error.isEmpty(), row.Outcome != TOutcome::Failed) << outcome->Error.toStdString();
        }
    }
    EXPECT_TRUE(Ended());
}

TEST_F(DocumentFetcherTest, InLineTextsAreTheOffThreadOnes)
{
    // For texts an error status still delivers the body, unlike for pictures, where it gives the
    // Status outcome without a picture.
    Server.ServeText("/page.html", "<html><p>Bad gateway</p></html>", "text/html; charset=utf-8", 502);
    std::optional<TFetchedText> arrived;
    Fetcher.FetchTexts(Runs, {Server.URL("/page.html")}, {4096},
                       [&](const std::vector<TFetchedText>& Outcomes) { arrived = Outcomes.front(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.has_value(); }, 10000));
    TFetchedText inLine = Fetcher.FetchTextNow(Server.URL("/page.html"), {4096});
    // Both outcomes are held against the same literals, not against each other, so an error common
    // to both paths fails too. The content type is expected with its charset parameter intact.
    for (const TFetchedText* outcome : {&*arrived, &inLine}) {
        EXPECT_TRUE(outcome->Received);
        EXPECT_EQ(outcome->StatusCode, 502);
        EXPECT_EQ(outcome->ContentType, QByteArray("text/html; charset=utf-8"));
        EXPECT_EQ(outcome->Text, QStringLiteral("<html><p>Bad gateway</p></html>"));
    }
}

}   // namespace
