// The controls' layout, hit testing and timers, which every window relies on.
#include "tests/support/sanitizer_build.h"
#include "ui/toolkit/error_report.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/grid_layout.h"
#include "ui/toolkit/scroll_box.h"
#include "ui/toolkit/text_controls.h"
#include "ui/toolkit/timer.h"

#include "core/app_error.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TControl* Child(TControl* Parent, TAlignLayout Align, QSizeF Size, TBounds Margins = {})
{
    auto* child = new TLayout(Parent);
    child->SetSize(Size.width(), Size.height());
    child->SetMargins(Margins);
    child->SetAlign(Align);
    return child;
}

}  // namespace

TEST(Toolkit, DockAlignmentPlacesChildrenByEdgeThenClient)
{
    TForm form;
    form.SetClientSize(300, 200);
    auto* bottomMost = Child(&form, TAlignLayout::MostBottom, {10, 20});
    auto* top = Child(&form, TAlignLayout::Top, {10, 30}, {5, 5, 5, 0});
    auto* bottom = Child(&form, TAlignLayout::Bottom, {10, 10});
    auto* right = Child(&form, TAlignLayout::Right, {40, 10}, {0, 0, 3, 0});
    auto* client = Child(&form, TAlignLayout::Client, {1, 1});
    auto* contents = Child(&form, TAlignLayout::Contents, {1, 1});
    auto* centre = Child(&form, TAlignLayout::Center, {20, 10});

    const struct {
        const char* Name;
        TControl* Control;
        QRectF Bounds;
    } rows[] = {
        {"most bottom", bottomMost, {0, 180, 300, 20}},
        {"top with margins", top, {5, 5, 290, 30}},
        {"bottom above the most bottom", bottom, {0, 170, 300, 10}},
        {"right between top and bottom", right, {257, 35, 40, 135}},
        {"client shares the rest", client, {0, 35, 257, 135}},
        {"contents fills the parent", contents, {0, 0, 300, 200}},
        {"centre keeps its size", centre, {118.5, 97.5, 20, 10}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(row.Control->BoundsRect(), row.Bounds);
    }

    // Hidden controls take no space; the window's size change flows down.
    top->SetVisible(false);
    form.SetClientSize(400, 200);
    EXPECT_EQ(client->BoundsRect(), QRectF(0, 0, 357, 170));
    EXPECT_EQ(right->BoundsRect(), QRectF(357, 0, 40, 170));
}

TEST(Toolkit, GridFillsRowsLeftToRightAndWraps)
{
    TForm form;
    form.SetClientSize(360, 600);
    auto* grid = new TGridLayout(&form);
    grid->SetSize(360, 100);
    grid->SetItemWidth((360.0 - 20) / 4);
    grid->SetItemHeight((360.0 - 20) / 4);
    QList<TControl*> tiles;
    for (int i = 0; i < 6; ++i)
        tiles.append(new TLayout(grid));
    grid->Realign();
    EXPECT_EQ(tiles[0]->BoundsRect(), QRectF(0, 0, 85, 85));
    EXPECT_EQ(tiles[3]->BoundsRect(), QRectF(255, 0, 85, 85));
    EXPECT_EQ(tiles[4]->BoundsRect(), QRectF(0, 85, 85, 85));
    EXPECT_EQ(tiles[5]->Position(), QPointF(85, 85));
}

TEST(Toolkit, ScrollBoxContentFollowsItsChildren)
{
    TForm form;
    form.SetClientSize(200, 100);
    auto* box = new TScrollBox(&form);
    box->SetAlign(TAlignLayout::Client);
    auto* top = Child(box, TAlignLayout::Top, {10, 80});
    auto* client = Child(box, TAlignLayout::Client, {10, 60});
    EXPECT_EQ(top->parentWidget(), box->Content());
    EXPECT_EQ(client->BoundsRect(), QRectF(0, 80, 200, 60));
    EXPECT_EQ(box->ContentHeight(), 140);
    box->SetViewportPositionY(500);
    EXPECT_EQ(box->ViewportPositionY(), 40);
    client->SetHeight(10);
    EXPECT_EQ(box->ContentHeight(), 100);
    EXPECT_EQ(box->ViewportPositionY(), 0);
}

TEST(Toolkit, ClicksPassThroughControlsThatDoNotTakeHits)
{
    TForm form;
    form.SetClientSize(200, 200);
    int belowClicks = 0;
    int overlayClicks = 0;
    auto* below = new TLayout(&form);
    below->SetAlign(TAlignLayout::Client);
    below->SetHitTest(true);
    below->OnClick = [&](QObject*) { ++belowClicks; };
    // A see-through overlay drawn above, holding a small button that does take hits.
    auto* overlay = new TLayout(&form);
    overlay->SetAlign(TAlignLayout::Client);
    overlay->OnClick = [&](QObject*) { ++overlayClicks; };
    int buttonClicks = 0;
    auto* button = new TLayout(overlay);
    button->SetBoundsRect(QRectF(0, 0, 20, 20));
    button->SetHitTest(true);
    button->OnClick = [&](QObject*) { ++buttonClicks; };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(belowClicks, 1);
    EXPECT_EQ(overlayClicks, 0);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(belowClicks, 1);

    // A drag is not a click.
    QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(overlay, QPoint(160, 100));
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(160, 100));
    EXPECT_EQ(belowClicks, 1);
}

TEST(Toolkit, TimerKeepsItsPeriodWhenSwitchedOnAgain)
{
    QObject owner;
    TTimer timer(&owner);
    timer.SetEnabled(false);
    timer.SetInterval(300);
    int ticks = 0;
    timer.OnTimer = [&](QObject* sender) {
        EXPECT_EQ(sender, &timer);
        ++ticks;
    };
    QElapsedTimer clock;
    timer.SetEnabled(true);
    clock.start();
    // Switching on a running timer must not push its first tick back.
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(50);
        timer.SetEnabled(true);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, 2000));
    EXPECT_LT(clock.elapsed(), 450 * SanitizerSlowdown);
    timer.SetEnabled(false);
    const int stopped = ticks;
    QTest::qWait(400);
    EXPECT_EQ(ticks, stopped);
}

namespace {

// How long after being switched on a timer of Interval ms ticks, measured from
// inside the event loop (qWaitFor naps between its rounds, which would add its
// own lateness). Switched on when the monotonic clock stands 50 ms past a
// whole second: a coarse Qt timer (5% slack) would round that deadline to the
// whole second and tick 50 ms early.
qint64 MeasuredPeriod(int Interval)
{
    QElapsedTimer now;
    now.start();
    QTest::qSleep(int((1050 - now.msecsSinceReference() % 1000) % 1000));

    QObject owner;
    TTimer timer(&owner);
    timer.SetEnabled(false);
    timer.SetInterval(Interval);
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 period = -1;
    timer.OnTimer = [&](QObject*) {
        period = clock.elapsed();
        loop.quit();
    };
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    giveUp.start(Interval + 5000);
    clock.start();
    timer.SetEnabled(true);
    loop.exec();
    return period;
}

}  // namespace

TEST(Toolkit, TimerTicksAtItsIntervalToTheMillisecond)
{
    // Never early, whatever the machine's load; late by far less than a coarse
    // timer's 100 ms of slack. A loaded machine may wake the loop late once,
    // so a late tick is measured once more.
    constexpr int Interval = 2000;
    constexpr qint64 LatenessAllowed = 20;
    qint64 period = MeasuredPeriod(Interval);
    ASSERT_GE(period, Interval) << "the timer ticked early";
    if (period - Interval > LatenessAllowed)
        period = MeasuredPeriod(Interval);
    EXPECT_GE(period, Interval) << "the timer ticked early";
    EXPECT_LE(period - Interval, LatenessAllowed);
}

TEST(Toolkit, HandlerErrorsReachTheReportAndTheProgramGoesOn)
{
    QStringList reported;
    TErrorReporter previous = SetErrorReporter([&](const QString& m) { reported.append(m); });
    QObject owner;
    TTimer timer(&owner);
    timer.SetEnabled(false);
    int after = 0;
    timer.OnTimer = [&](QObject*) {
        ++after;
        throw EAppError(QStringLiteral("The element \"title\" holds markup"));
    };
    timer.Fire();
    timer.Fire();
    SetErrorReporter(previous);
    EXPECT_EQ(after, 2);
    ASSERT_EQ(reported.size(), 2);
    EXPECT_EQ(reported[0], QStringLiteral("The element \"title\" holds markup"));
}

TEST(Toolkit, LabelKeepsItsTextAndAutoSizesToWrappedText)
{
    TForm form;
    form.SetClientSize(200, 200);
    auto* label = new TLabel(&form);
    label->SetText(QStringLiteral("Rock & Roll"));
    EXPECT_EQ(label->Text(), QStringLiteral("Rock & Roll"));
    label->SetWidth(60);
    label->ChangeTextSettings([](TTextSettings& s) { s.WordWrap = true; });
    label->SetAutoSize(true);
    const qreal oneLine = QFontMetricsF(label->EffectiveFont()).height();
    label->SetText(QStringLiteral("a long description that needs several lines"));
    EXPECT_GT(label->Height(), 2 * oneLine);
}

TEST(Toolkit, AHugeTextIsCutBeforeItIsLaidOut)
{
    // A station's 20 MB line: laid out whole it holds the UI thread for
    // seconds and takes a gigabyte; no control shows more than a screenful.
    TForm form;
    form.SetClientSize(360, 200);
    auto* label = new TLabel(&form);
    label->SetWidth(300);
    label->ChangeTextSettings([](TTextSettings& s) { s.WordWrap = true; });
    label->SetAutoSize(true);
    const QString huge = QStringLiteral("Song ").repeated(4 * 1024 * 1024);
    QElapsedTimer clock;
    clock.start();
    label->SetText(huge);
    form.grab();
    // Several seconds when the whole text reaches the layout.
    EXPECT_LT(clock.elapsed(), 2000 * SanitizerSlowdown);
    EXPECT_EQ(label->Text().size(), huge.size());
    EXPECT_GT(label->Height(), QFontMetricsF(label->EffectiveFont()).height());
}
