// What the player writes to its log when something fails out of the
// listener's sight: the failure, the address and the reason, once per
// occurrence, and never a password.
#include "core/app_error.h"
#include "platform/threads/background_threads.h"
#include "tests/support/log_capture.h"
#include "tests/ui/live_fixture.h"

#include <QStringList>

// The 20-second poll says when the feed fails, when the failure changes and
// when it works again, not once per poll; the password in the address stays out.
TEST_F(LiveTest, NowPlayingFailuresAreLoggedWhenTheyStartChangeAndEnd)
{
    TLogCapture log;
    StartPlaying();
    EndLoading();
    const QString address = Live.URL("/nowplaying.xml");
    Form->Station.MetaDataURL = QString(address).replace("http://", "http://listener:secret@");

    // Each poll is fetched off the UI thread: wait for it to be read.
    auto poll = [this] {
        Form->MetaDataTimer->Fire();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Form->Work.NowPlayingPolls.Running() == 0; }, 15000));
    };
    Live.Stop();
    for (int round = 0; round < 3; ++round)
        poll();
    QStringList warnings = log.Containing("tolvane.nowplaying: The now-playing feed");
    ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings[0].contains(address + " failed: Could not connect")) << warnings[0].toStdString();

    Live.Restart();
    ServeNowPlaying("<html><p>Bad gateway<br></p></html>", 502);
    poll();
    poll();
    warnings = log.Containing("tolvane.nowplaying: The now-playing feed");
    ASSERT_EQ(warnings.size(), 2) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings[1].contains("XML parse error at line 1, column")) << warnings[1].toStdString();

    ServeNowPlaying(NowPlayingDocument("Song A", ""));
    poll();
    poll();
    const QStringList recovered = log.Containing("works again");
    ASSERT_EQ(recovered.size(), 1) << log.Lines().join('\n').toStdString();
    EXPECT_TRUE(recovered[0].startsWith("tolvane.nowplaying: The now-playing feed " + address));

    EXPECT_TRUE(log.Containing("secret").isEmpty()) << log.Containing("secret").join('\n').toStdString();
    EXPECT_EQ(Form->MetaData->Text(), QStringLiteral("Song A"));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

// The media back end's lines and the HTTP client's quote the stream address: a
// stream that drops and comes back, and one that cannot be opened, log their
// address without its password.
TEST_F(LiveTest, StreamLogLinesShowNoPassword)
{
    TLogCapture log;
    const auto withPassword = [](QString Address) {
        return Address.replace(QLatin1String("http://"), QLatin1String("http://listener:hunter2@"));
    };
    Form->Station.StreamURL = withPassword(Server.URL("/stream.mp3"));
    Form->PlayButtonClick(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->PlayerStatus->Text() == QStringLiteral("Playing"); }, 20000));

    // A drop the back end bridges: it says the stream ended and came back.
    Server.DropAudioStreams();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.Containing("is back after").isEmpty(); }, 20000))
        << log.Lines().join('\n').toStdString();
    Form->StopButtonClick(nullptr);

    // An address that answers no audio: the player says so.
    Server.ServeText("/page.html", "<html><body>not audio</body></html>", "text/html");
    Form->Station.StreamURL = withPassword(Server.URL("/page.html"));
    Form->PlayButtonClick(nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Form->PlayerStatus->Text() == QStringLiteral("Failed to Connect"); }, 20000));

    const QStringList media = log.Containing("tolvane.media");
    EXPECT_FALSE(log.Containing("ended; getting it back").isEmpty()) << media.join('\n').toStdString();
    EXPECT_FALSE(log.Containing("Could not open the stream").isEmpty()) << media.join('\n').toStdString();
    EXPECT_TRUE(log.Containing("hunter2").isEmpty()) << log.Containing("hunter2").join('\n').toStdString();
}

// A failure that ends a background thread is not lost without a trace.
TEST(BackgroundThreadsLog, AnExceptionThatEndsAThreadIsLogged)
{
    TLogCapture log;
    {
        TBackgroundThreads threads;
        threads.Start([](TBackgroundThreads::TThread&) { throw EAppError(QStringLiteral("the picture is no picture")); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return threads.Running() == 0; }, 5000));
    }
    const QStringList lines = log.Containing("tolvane.ui: A background thread ended with an error");
    ASSERT_EQ(lines.size(), 1) << log.Lines().join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains("the picture is no picture"));
}
