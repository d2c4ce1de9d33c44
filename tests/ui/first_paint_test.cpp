// Work kept out of the way of the window's first frame runs once that frame
// has been painted, once, and never for a window that went before it painted.
#include "ui/toolkit/first_paint.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A child that counts its paints: the window itself may get none when its
// children cover it.
class TPaintCounter : public QWidget {
public:
    using QWidget::QWidget;
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++Paints; }
};

}   // namespace

TEST(FirstPaintTest, RunsOnceAfterTheWindowsFirstFrame)
{
    QWidget window;
    auto* child = new TPaintCounter(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(child);
    window.resize(200, 100);

    int runs = 0;
    int paintsWhenRun = -1;
    RunAfterFirstPaint(&window, [&] {
        ++runs;
        paintsWhenRun = child->Paints;
    });
    QTest::qWait(50);
    EXPECT_EQ(runs, 0) << "a window not shown has not painted";

    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 5000));
    EXPECT_GE(paintsWhenRun, 1);

    window.update();
    child->repaint();
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

TEST(FirstPaintTest, AWindowThatGoesBeforeItsFirstPaintRunsNothing)
{
    int runs = 0;
    {
        auto window = std::make_unique<QWidget>();
        RunAfterFirstPaint(window.get(), [&] { ++runs; });
    }
    // Another window painting afterwards is not the one that went.
    QLabel other(QStringLiteral("another window"));
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QTest::qWait(50);
    EXPECT_EQ(runs, 0);
}

TEST(FirstPaintTest, AWindowMinimisedOrHiddenBeforeItPaintedRunsOnceTheLoopHasRun)
{
    const struct {
        const char* Name;
        void (*Show)(QWidget&);
    } rows[] = {
        {"shown minimised", [](QWidget& Window) { Window.showMinimized(); }},
        {"minimised by the desktop after it was shown", [](QWidget& Window) {
             Window.show();
             Window.setWindowState(Qt::WindowMinimized);
         }},
        {"never shown", [](QWidget&) {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        QWidget window;
        window.resize(200, 100);
        int runs = 0;
        row.Show(window);
        RunAfterFirstPaintOrWhileUnseen(&window, [&] { ++runs; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 5000));
        // Once, whatever follows: a restore, its paint.
        window.showNormal();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.repaint();
        QTest::qWait(50);
        EXPECT_EQ(runs, 1);
    }

    // A window shown as usual still waits for its first frame, as before.
    QWidget shown;
    auto* child = new TPaintCounter(&shown);
    auto* layout = new QVBoxLayout(&shown);
    layout->addWidget(child);
    shown.resize(200, 100);
    int paintsWhenRun = -1;
    shown.show();
    RunAfterFirstPaintOrWhileUnseen(&shown, [&] { paintsWhenRun = child->Paints; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return paintsWhenRun >= 0; }, 5000));
    EXPECT_GE(paintsWhenRun, 1);
}
