// The window's life as a listener meets it, on whatever display the suite
// runs on: headless by default, and once more on a Wayland compositor (the
// "wayland" tests). It is placed to fit the screen, shows, loads its station,
// plays, and closes with the stream stopped.
#include "tests/ui/form_fixture.h"
#include "ui/main/desktop_integration.h"
#include "ui/toolkit/first_paint.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <iostream>
#include <optional>

TEST_F(FormTest, TheWindowStartsShowsPlaysAndCloses)
{
    Server.ServeEndlessAudio("/stream.mp3", TestAudioLoop(), 12000);
    ServeConfig("<radioplayer><config><stream>" + Server.URL("/stream.mp3").toUtf8() +
                "</stream></config><photo><visible>true</visible><title>On Now</title></photo>"
                "</radioplayer>");
    Server.ServeText("/livedata/radioplayerupdate.xml", "<update/>");

    // As the application starts it: fitted to the screen, then shown.
    FitToScreen(*Form, QSize(360, 591));
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    const QRect available = Form->screen()->availableGeometry();
    EXPECT_LE(Form->width(), available.width());
    EXPECT_LE(Form->height(), available.height());

    RunStartup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->PlayerStatus->Text() == QStringLiteral("Playing"); }, 20000))
        << Form->PlayerStatus->Text().toStdString();
    EXPECT_TRUE(Form->StopButton->Visible());
    EXPECT_FALSE(Form->PlayButton->Visible());
    // Loading over: the menu with its tile.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->NoDataMsg->Visible(); }, 20000));
    EXPECT_TRUE(Form->MenuPage->Visible());
    EXPECT_EQ(Form->MenuPage->Controls().size(), 1);

    // A repaint on the real surface, then the close.
    Form->update();
    QTest::qWait(50);
    EXPECT_TRUE(Form->close());
    EXPECT_FALSE(Form->isVisible());
    EXPECT_NE(Form->MediaPlayer1->State(), TMediaState::Playing);
    // The stream's connection goes with it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Server.OpenAudioStreams() == 0; }, 5000));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    std::cout << "window shown on the \"" << QGuiApplication::platformName().toStdString() << "\" platform\n";
}

// The first frame is the window's design alone: nothing the station sends is
// built or even asked for before it, so the window shows at once however slow
// the station is. The start-up timer's own tick then builds the menu.
TEST_F(FormTest, TheFirstFrameComesBeforeTheStationIsAskedOrItsPagesAreBuilt)
{
    ServeConfig("<radioplayer><config><stream>" + Server.URL("/stream.mp3").toUtf8() +
                "</stream></config>"
                "<photo><visible>true</visible><title>On Now</title></photo>"
                "<contacts><visible>true</visible><Email>studio@example.org</Email><title>Contact Us</title></contacts>"
                "<schedule><visible>true</visible><source>livedata/schedule.xml</source><title>Schedule</title></schedule>"
                "</radioplayer>");
    Server.ServeText("/livedata/schedule.xml",
                     "<schedule><day><name>Monday</name><show><name>Morning Tide</name></show></day></schedule>");

    struct TAtFirstPaint {
        std::size_t Requests;
        int Tiles;
        int Pages;
        int DayTabs;
        bool ReloadPending;
        qint64 AfterShowMs;
    };
    std::optional<TAtFirstPaint> atFirstPaint;
    QElapsedTimer sinceShow;
    RunAfterFirstPaint(Form.get(), [&] {
        atFirstPaint = TAtFirstPaint{Server.Requests().size(), int(Form->MenuPage->Controls().size()),
                                     Form->MenuPages.Count(), Form->ScheduleDays->TabCount(),
                                     Form->StartupTimer->Enabled(), sinceShow.elapsed()};
    });
    ASSERT_TRUE(Form->StartupTimer->Enabled()) << "the window starts its own reload";
    sinceShow.start();
    Form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return atFirstPaint.has_value(); }, 10000)) << "no first paint";
    // The start-up timer's second is the window's to paint in.
    ASSERT_TRUE(atFirstPaint->ReloadPending) << "the first frame came " << atFirstPaint->AfterShowMs
                                             << " ms after the show, after the start-up timer's tick";
    EXPECT_EQ(atFirstPaint->Requests, 0u) << "the station was asked before the first frame";
    EXPECT_EQ(atFirstPaint->Tiles, 0);
    EXPECT_EQ(atFirstPaint->Pages, 0);
    EXPECT_EQ(atFirstPaint->DayTabs, 0);

    // The timer's tick, not the test, runs the reload.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->StartupTimer->Enabled(); }, 5000));
    ASSERT_TRUE(DocumentsArrived());
    EXPECT_EQ(Server.CountRequests("/livedata/radioplayer.xml"), 1);
    EXPECT_EQ(Form->MenuPage->Controls().size(), 3);
    EXPECT_EQ(Form->MenuPages.Count(), 3);
    EXPECT_EQ(Form->ScheduleDays->TabCount(), 1);
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}
