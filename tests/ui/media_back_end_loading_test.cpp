// The media back end (GStreamer, GLib's object system and the plug-ins a
// stream needs) is loaded once the window is on screen, not by the dynamic
// loader before its first frame: checked in a process of its own, since any
// earlier test that played would have loaded it.
#include "tests/support/fresh_process.h"
#include "tests/support/log_capture.h"
#include "tests/support/mapped_libraries.h"
#include "tests/ui/playback_fixture.h"
#include "ui/toolkit/first_paint.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

QStringList MappedMediaLibraries()
{
    return MappedLibraries({"libgstreamer-1.0", "libgstbase-1.0", "libgstaudio-1.0", "libavcodec"});
}

}  // namespace

TEST_F(PlaybackTest, DISABLED_InFreshProcessTheMediaBackEndIsLoadedAfterTheFirstPaint)
{
    EXPECT_EQ(MappedMediaLibraries(), QStringList()) << "with the window built";

    std::optional<QStringList> atFirstPaint;
    RunAfterFirstPaint(Form.get(), [&] { atFirstPaint = MappedMediaLibraries(); });
    Form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return atFirstPaint.has_value(); }, 10000)) << "no first paint";
    EXPECT_EQ(*atFirstPaint, QStringList()) << "at the first paint";
    // Its volume answers before the back end is there, as the desktop's media controls ask it.
    EXPECT_EQ(Form->MediaPlayer1->Volume(), 1.0);
    EXPECT_EQ(Form->MediaPlayer1->State(), TMediaState::Unavailable);

    // As the player's start does once its window is on screen.
    TMediaPlayer::LoadBackEndInBackground();
    ASSERT_TRUE(QTest::qWaitFor([] { return MappedMediaLibraries().join(' ').contains(QLatin1String("libgstreamer-1.0")); },
                                20000))
        << "the back end was not loaded in the background";

    StartStation(Server.URL("/stream.mp3"));
    ASSERT_TRUE(WaitForStatus(QStringLiteral("Playing")));
    EXPECT_EQ(Form->MediaPlayer1->State(), TMediaState::Playing);
}

// With a GStreamer that cannot be loaded, the window works as ever and a start
// fails with the reason in the log.
TEST_F(PlaybackTest, DISABLED_InFreshProcessWithoutTheMediaBackEndAStartFailsToConnect)
{
    TLogCapture mediaLog("tolvane.media");
    StartStation(Server.URL("/stream.mp3"));
    ASSERT_TRUE(WaitForStatus(QStringLiteral("Failed to Connect")));
    EXPECT_TRUE(Form->PlayButton->Visible());
    EXPECT_EQ(mediaLog.Containing(QStringLiteral("could not be loaded")).size(), 1)
        << mediaLog.Lines().join('\n').toStdString();
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

TEST(MediaBackEndLoadingTest, TheWindowsFirstFrameComesBeforeTheMediaLibraries)
{
    RunDisabledTestInFreshProcess("PlaybackTest.DISABLED_InFreshProcessTheMediaBackEndIsLoadedAfterTheFirstPaint");
}

TEST(MediaBackEndLoadingTest, WithoutTheMediaBackEndTheWindowStillWorks)
{
    // The loader finds this file first: not a library.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile broken(folder.filePath(QStringLiteral("libgstreamer-1.0.so.0")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a shared library\n");
    broken.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString path = environment.value(QStringLiteral("LD_LIBRARY_PATH"));
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), folder.path() + (path.isEmpty() ? QString() : u':' + path));
    RunDisabledTestInFreshProcess("PlaybackTest.DISABLED_InFreshProcessWithoutTheMediaBackEndAStartFailsToConnect", environment);
}
