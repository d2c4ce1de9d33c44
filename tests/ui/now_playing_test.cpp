// The now-playing poll against a local document that changes between polls:
// what the line shows, which address the picture refresh gets, and when the
// refresh is scheduled; failures end in a line, never in a message.
#include "tests/support/log_capture.h"
#include "tests/support/sanitizer_build.h"
#include "tests/ui/live_fixture.h"

#include <QElapsedTimer>

#include <iostream>

namespace {

const QString NoData = QStringLiteral("Tolvane Radio (No Data)");

}   // namespace

TEST_F(LiveTest, NowPlayingLineFollowsTheDocument)
{
    StartPlaying();
    EndLoading();
    Form->LogoTapCount = 3;

    // One window, polled once per row in this order: each row starts from what
    // the rows before it left.
    const struct {
        const char* Name;
        QByteArray Body;   // null: the document's server is down
        int Status;
        QString Shown;
        QString Text;
        QString ImageURL;
        bool Refresh;   // a picture refresh is scheduled
    } rows[] = {
        {"server down before any document", QByteArray(), 200, NoData, NoData, QString(), true},
        {"first line", NowPlayingDocument("Song A", "http://pics/a.png"), 200, "Song A", "Song A",
         "http://pics/a.png", true},
        {"the same line in other capitals", NowPlayingDocument("SONG a", "http://pics/b.png"), 200, "Song A",
         "SONG a", "http://pics/b.png", false},
        {"a new line", NowPlayingDocument("Song B & Co", "http://pics/d.png"), 200, "Song B & Co", "Song B & Co",
         "http://pics/d.png", true},
        {"server down after a document", QByteArray(), 200, "Song B & Co", "Song B & Co", "http://pics/d.png",
         false},
        {"empty line", NowPlayingDocument("", "http://pics/e.png"), 200, "Song B & Co", "", "http://pics/e.png",
         false},
        {"accented capitals are another line", NowPlayingDocument("Éte", ""), 200, "Éte", "Éte", "", true},
        {"accented small letters likewise", NowPlayingDocument("éte", "x"), 200, "éte", "éte", "x", true},
        {"not XML", "<html><p>Bad gateway<br></p></html>", 502, NoData, NoData, "x", true},
        {"a new line again", NowPlayingDocument("Song C", "http://pics/f.png"), 200, "Song C", "Song C",
         "http://pics/f.png", true},
        {"empty body", "", 200, NoData, NoData, "http://pics/f.png", true},
        {"an error page that is XML", "<html><body>Not Found</body></html>", 404, NoData, "", "", false},
        {"markup where the line should be", "<np><LIVETEXT><b>x</b></LIVETEXT></np>", 200, NoData, NoData, "",
         false},
        {"names are matched with their case", "<np><livetext>lower</livetext><LIVETEXT>Upper</LIVETEXT></np>",
         200, "Upper", "Upper", "", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        if (row.Body.isNull()) {
            Live.Stop();
        } else {
            if (Live.Stopping())
                Live.Restart();
            ServeNowPlaying(row.Body, row.Status);
        }
        Form->ImageTimer->SetEnabled(false);
        Form->ImageTimer->SetInterval(1);
        Form->MetaDataTimer->SetEnabled(false);

        Form->MetaDataTimer->Fire();
        ASSERT_TRUE(PollArrived());

        EXPECT_EQ(Form->MetaData->Text(), row.Shown);
        EXPECT_EQ(Form->Playback.NowPlayingText(), row.Text);
        EXPECT_EQ(Form->Playback.NowPlayingImageURL(), row.ImageURL);
        EXPECT_EQ(Form->ImageTimer->Enabled(), row.Refresh);
        if (row.Refresh) {
            EXPECT_GE(Form->ImageTimer->Interval(), 1000);
            EXPECT_LE(Form->ImageTimer->Interval(), 3999);
            EXPECT_EQ(Form->LogoTapCount, 0);
        }
        EXPECT_TRUE(Form->MetaDataTimer->Enabled());
        Form->LogoTapCount = 3;
    }
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

TEST_F(LiveTest, NowPlayingPollWithoutPlayingOrWhileLoading)
{
    ServeNowPlaying(NowPlayingDocument("Song A", "http://pics/a.png"));

    // Not playing: no request, but a line set meanwhile is still shown, and the
    // poll goes on.
    Form->Playback.SetNowPlayingText(QStringLiteral("Set elsewhere"));
    Form->MetaDataTimerTimer(nullptr);
    ASSERT_TRUE(PollArrived());
    EXPECT_EQ(Live.CountRequests("/nowplaying.xml"), 0);
    EXPECT_EQ(Form->MetaData->Text(), QStringLiteral("Set elsewhere"));
    EXPECT_TRUE(Form->MetaDataTimer->Enabled());

    // While "Loading..." is up the line changes but no picture refresh is scheduled.
    StartPlaying();
    ASSERT_TRUE(Form->NoDataMsg->Visible());
    Form->MetaDataTimerTimer(nullptr);
    ASSERT_TRUE(PollArrived());
    EXPECT_EQ(Live.CountRequests("/nowplaying.xml"), 1);
    EXPECT_EQ(Form->MetaData->Text(), QStringLiteral("Song A"));
    EXPECT_FALSE(Form->ImageTimer->Enabled());

    // A tick that changes nothing keeps the timer's period running.
    Form->MetaDataTimer->SetEnabled(true);
    Form->MetaDataTimerTimer(nullptr);
    ASSERT_TRUE(PollArrived());
    EXPECT_TRUE(Form->MetaDataTimer->Enabled());
    EXPECT_EQ(Form->MetaDataTimer->Interval(), 20000);

    // The version text of the logo taps gives way to the line at the next tick.
    Form->Playback.ShowOnNowPlayingLine(QStringLiteral("1.1.0"));
    Form->MetaDataTimerTimer(nullptr);
    ASSERT_TRUE(PollArrived());
    EXPECT_EQ(Form->MetaData->Text(), QStringLiteral("Song A"));
}

TEST_F(LiveTest, TheLineShowsItsAmpersandsAsWritten)
{
    // Not playing, so each tick shows the line that is set, through the same
    // comparison with the label. Each row starts from what the one before left.
    const struct {
        const char* Name;
        QString Line;
        QString Shown;
    } rows[] = {
        {"one ampersand", "Tolvane News & Weather", "Tolvane News & Weather"},
        {"the same line in capitals is no change", "TOLVANE NEWS & WEATHER", "Tolvane News & Weather"},
        {"two ampersands are another line, shown as written", "Tolvane News && Weather",
         "Tolvane News && Weather"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Form->Playback.SetNowPlayingText(row.Line);
        Form->MetaDataTimerTimer(nullptr);
        EXPECT_EQ(Form->MetaData->Text(), row.Shown);
        EXPECT_EQ(Form->MetaData->ShownText(), row.Shown);
        EXPECT_EQ(Form->Playback.NowPlayingText(), row.Line);
    }
}

TEST_F(LiveTest, PlayingStepPollsOnceLoadingIsOver)
{
    ServeNowPlaying(NowPlayingDocument("Song A", ""));
    StartPlaying();

    // During loading the image loader's last step makes the first poll instead.
    Form->Playback.StartSucceeded();
    ASSERT_TRUE(PollArrived());
    EXPECT_EQ(Live.CountRequests("/nowplaying.xml"), 0);
    EXPECT_FALSE(Form->MetaDataTimer->Enabled());

    EndLoading();
    Form->Playback.StartSucceeded();
    ASSERT_TRUE(PollArrived());
    EXPECT_EQ(Live.CountRequests("/nowplaying.xml"), 1);
    EXPECT_EQ(Form->MetaData->Text(), QStringLiteral("Song A"));
    EXPECT_TRUE(Form->MetaDataTimer->Enabled());
}

// An answer that drips in without ever falling silent long enough for the
// response time-out is a failed poll once the poll's bound has passed: the
// line and picture of the last document stay, the failure names the bound,
// and every tick of the timer polls again instead of finding the slow poll
// still on its way.
TEST_F(LiveTest, APollThatDripsEndsBeforeTheNextTick)
{
    // The window's own bound leaves a margin before the tick it serves.
    EXPECT_LE(Form->Options.NowPlayingPollTimeout + 5000, Form->MetaDataTimer->Interval());

    ServeNowPlaying(NowPlayingDocument("Song A", "http://pics/a.png"));
    StartPlaying();
    EndLoading();
    Form->MetaDataTimerTimer(nullptr);
    ASSERT_TRUE(PollArrived());
    ASSERT_EQ(Form->MetaData->Text(), QStringLiteral("Song A"));

    // Four bytes a second: the document would take about 20 s to arrive. Not
    // as text, which the server would gzip and hold back: every byte goes out.
    Live.ServeTrickle("/nowplaying.xml", NowPlayingDocument("Song B", "http://pics/b.png"), 4);
    Live.ClearLog();
    constexpr int BoundMs = 1000;
    Form->Options.NowPlayingPollTimeout = BoundMs;
    TLogCapture log("tolvane.nowplaying");
    QElapsedTimer clock;
    clock.start();
    Form->MetaDataTimer->SetEnabled(false);
    Form->MetaDataTimerTimer(nullptr);
    ASSERT_TRUE(PollArrived(10000 * SanitizerSlowdown));
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, BoundMs - 5);   // libcurl may end it a fraction of a millisecond early
    EXPECT_LT(elapsed, (BoundMs + 1000) * SanitizerSlowdown);
    std::cout << "[          ] a dripping answer failed the poll after " << elapsed << " ms\n";
    EXPECT_EQ(Form->MetaData->Text(), QStringLiteral("Song A"));
    EXPECT_EQ(Form->Playback.NowPlayingText(), QStringLiteral("Song A"));
    EXPECT_EQ(Form->Playback.NowPlayingImageURL(), QStringLiteral("http://pics/a.png"));
    EXPECT_TRUE(log.AnyContains({QStringLiteral("failed"), QStringLiteral("took longer than 1000 ms")}))
        << log.Messages().join(u'\n').toStdString();

    // The timer's own ticks, twice the bound apart: each one polls.
    Form->MetaDataTimer->SetInterval(2 * BoundMs);
    Form->MetaDataTimer->SetEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Live.CountRequests("/nowplaying.xml") >= 3; },
                                10000 * SanitizerSlowdown));
    Form->MetaDataTimer->SetEnabled(false);
    ASSERT_TRUE(PollArrived(10000 * SanitizerSlowdown));
    EXPECT_EQ(Form->MetaData->Text(), QStringLiteral("Song A"));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}
