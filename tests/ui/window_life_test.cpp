// The window's life as a listener meets it, on whatever display the suite
// runs on: headless by default, and once more on a Wayland compositor (the
// "wayland" tests). It is placed to fit the screen, shows, loads its station,
// plays, and closes with the stream stopped.
#include "tests/ui/form_fixture.h"
#include "ui/main/desktop_integration.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <iostream>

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
