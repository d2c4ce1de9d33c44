#pragma once

// A main window for the menu's tests: the start-up timer is off (the tests
// build the menu themselves and must not have a reload run under a wait), and
// input goes in as the window system would send it.

#include "tests/ui/form_fixture.h"

#include <QPointingDevice>
#include <QTest>

#include <memory>

class MenuTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        Form->StartupTimer->SetEnabled(false);
        Form->Station.IconsURL = QStringLiteral("http://127.0.0.1:9/icons/");
        Form->Station.AdvertsURL = QStringLiteral("http://127.0.0.1:9/adverts/");
    }

    TRectangle* Tile(int Index) const { return qobject_cast<TRectangle*>(Form->MenuPage->Controls().value(Index)); }
    static TRectangle* PictureOf(TControl* Tile) { return qobject_cast<TRectangle*>(Tile->Controls().value(0)); }
    static TLabel* CaptionOf(TControl* Tile)
    {
        TControl* bar = Tile->Controls().value(1);
        return bar ? qobject_cast<TLabel*>(bar->Controls().value(0)) : nullptr;
    }

    // Shows the window on the (offscreen) screen so that input reaches it.
    void ShowWindow()
    {
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }

    // The menu as the end of loading leaves it, once it has slid into place.
    void ShowMenu()
    {
        Form->Loading.Finish();
        Form->MenuButtonClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->FloatAnimation2->Running(); }, 2000));
    }

    // Waits until a page that slides in has come to rest.
    static void WaitUntilInPlace(TControl* Page)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return Page->Position().x() == 0; }, 2000));
    }

    QPoint CentreOf(QWidget* Widget) const { return Widget->mapTo(Form.get(), Widget->rect().center()); }

    // A left-button drag as the window system delivers it: to the widget
    // under the press (Qt's choice, as for a real pointer), then to the same
    // widget until the release. From and To are in the window's coordinates;
    // each event is a millisecond after the one before, unless ReleaseAfterMs
    // says otherwise.
    void Drag(QPoint From, QPoint To, int ReleaseAfterMs = -1)
    {
        QWidget* receiver = Form->childAt(From);
        if (!receiver)
            receiver = Form.get();
        const auto at = [&](QPoint Point) { return receiver->mapFrom(Form.get(), Point); };
        QTest::mousePress(receiver, Qt::LeftButton, {}, at(From));
        QTest::mouseMove(receiver, at((From + To) / 2));
        QTest::mouseMove(receiver, at(To));
        QTest::mouseRelease(receiver, Qt::LeftButton, {}, at(To), ReleaseAfterMs);
    }

    // A touch screen for QTest::touchEvent, one per test.
    QPointingDevice* TouchScreen()
    {
        if (!FTouchScreen)
            FTouchScreen.reset(QTest::createTouchDevice());
        return FTouchScreen.get();
    }

    // A horizontal stroke of Distance (negative: to the left) that starts a
    // quarter into Control from the side it leaves.
    void SwipeOver(QWidget* Control, int Distance = 120, int ReleaseAfterMs = -1)
    {
        const int x = Distance > 0 ? Control->width() / 4 : Control->width() * 3 / 4;
        const QPoint from = Control->mapTo(Form.get(), QPoint(x, Control->height() / 2));
        Drag(from, from + QPoint(Distance, 0), ReleaseAfterMs);
    }

private:
    std::unique_ptr<QPointingDevice> FTouchScreen;
};
