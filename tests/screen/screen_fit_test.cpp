// The main window and the update notice on a screen smaller than the design:
// an 800 by 600 offscreen screen whose windows have a frame, run once at scale
// factor 1 and once at 2, where it is 400 by 300 units (ctest passes the screen
// in QT_QPA_PLATFORM).
#include "tests/ui/form_fixture.h"
#include "ui/main/desktop_integration.h"
#include "ui/update/Unit2.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cstdlib>

class ScreenFitTest : public FormTest {
protected:
    void SetUp() override
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        if (screen->geometry().size() * screen->devicePixelRatio() != QSize(800, 600))
            GTEST_SKIP() << "needs an 800 by 600 screen, not " << screen->geometry().width() << " by "
                         << screen->geometry().height() << " at " << screen->devicePixelRatio();
        Available = screen->availableGeometry();
        Ratio = screen->devicePixelRatio();
        FormTest::SetUp();
        Form->StartupTimer->SetEnabled(false);
    }

    QRect Available;
    qreal Ratio = 1;
};

TEST_F(ScreenFitTest, TheWindowAndItsNoticeFitTheScreen)
{
    SCOPED_TRACE(Ratio);
    FitToScreen(*Form, QSize(360, 591));
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    const QRect frame = Form->frameGeometry();
    EXPECT_TRUE(Available.contains(frame)) << "the frame is off the screen";
    EXPECT_EQ(frame.topLeft(), Available.topLeft());

    const QSize client(int(Form->ClientWidth()), int(Form->ClientHeight()));
    if (Ratio == 1) {
        // 800 by 600 has room for the design.
        EXPECT_EQ(client, QSize(360, 591));
    } else {
        // 400 by 300 units: the design's width, and all the height there is.
        EXPECT_EQ(client.width(), 360);
        EXPECT_EQ(frame.height(), Available.height());
        // Laid out by the resizing rules at that size: the header is a fifth of it.
        EXPECT_EQ(Form->Layout1->Height(), client.height() / 5);
    }
    // The status line sits at the window's foot, on the screen.
    EXPECT_EQ(Form->PlayerStatus->mapTo(Form.get(), QPoint(0, 0)).y() + Form->PlayerStatus->height(), client.height());

    Server.ServeText("/livedata/radioplayerupdate.xml",
                     "<update><Version>5</Version><Line>A newer player is out.</Line></update>");
    Form->CheckForUpdate();
    // The update document arrives off the UI thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->findChild<TUpdateForm*>() != nullptr; }, 10000));
    const TUpdateForm* notice = Form->findChild<TUpdateForm*>();
    // Sized from the window, 50 narrower and 200 lower, centred on it.
    EXPECT_EQ(notice->size(), QSize(client.width() - 50, client.height() - 200));
    EXPECT_LE(std::abs(notice->frameGeometry().center().x() - frame.center().x()), 1);
    EXPECT_LE(std::abs(notice->frameGeometry().center().y() - frame.center().y()), 1);
    EXPECT_TRUE(Available.contains(notice->frameGeometry())) << "the notice is off the screen";
    // Its Close button is on the screen too.
    const QRect close(notice->UpdateOKButton->mapToGlobal(QPoint(0, 0)), notice->UpdateOKButton->size());
    EXPECT_TRUE(Available.contains(close));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}
