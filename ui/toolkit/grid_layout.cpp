/*
 * Lays visible children out in equal cells, row by row, and does so again whenever the cell size
 * changes.
 */
#include "ui/toolkit/grid_layout.h"

#include "ui/toolkit/align_engine.h"

TGridLayout::TGridLayout(QWidget* Parent) : TControl(Parent)
{
}

void TGridLayout::SetItemWidth(qreal Width)
{
    if (Width == FItemWidth)
        return;
    FItemWidth = Width;
    Realign();
}

void TGridLayout::SetItemHeight(qreal Height)
{
    if (Height == FItemHeight)
        return;
    FItemHeight = Height;
    Realign();
}

void TGridLayout::AlignChildren(const QRectF& Area)
{
    // A hair of tolerance so that four cells of (W - 20) / 4 fit a width of W - 20.
    constexpr qreal tolerance = 0.001;
    qreal x = Area.left();
    qreal y = Area.top();
    for (TControl* child : Controls()) {
        if (!child->Visible())
            continue;
        // The first cell of a row never wraps, so one wider than the area is still placed. In a
        // width of 400, the fourth cell of 100 ends at 400 and stays; the fifth wraps.
        if (x > Area.left() && x + FItemWidth > Area.right() + tolerance) {
            x = Area.left();
            y += FItemHeight;
        }
        // Margins shrink the child inside its cell, not the step to the next.
        const TBounds& m = child->Margins();
        TAlignEngine::Place(child, QRectF(x + m.Left, y + m.Top, FItemWidth - m.Left - m.Right,
                                          FItemHeight - m.Top - m.Bottom));
        x += FItemWidth;
    }
}
