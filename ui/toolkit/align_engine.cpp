/*
 * Lays out a parent's children by cutting strips off a rectangle that starts as the given area and
 * shrinks with each edge control placed. The edge groups run first, and each one sees only what
 * the groups before it left, so their order decides who gets the corners. Bounds of aligned
 * children are set through Place, which marks the child for the duration of the call so that
 * IsPlacing can tell a layout write from any other.
 */
#include "ui/toolkit/align_engine.h"

#include "ui/toolkit/control.h"

#include <algorithm>

namespace {

QList<TControl*> VisibleWith(const QList<TControl*>& Controls, TAlignLayout Align)
{
    QList<TControl*> result;
    for (TControl* control : Controls) {
        if (control->Visible() && control->Align() == Align)
            result.append(control);
    }
    return result;
}

// Edge groups are placed in the order the controls stand on their edge, so a
// control keeps its place among its neighbours when one of them changes size.
template <typename Key>
QList<TControl*> Sorted(QList<TControl*> Controls, Key PositionOf)
{
    // Stable, so controls with equal positions, such as several still at 0, keep their order in
    // the parent's list.
    std::stable_sort(Controls.begin(), Controls.end(),
                     [&](TControl* a, TControl* b) { return PositionOf(a) < PositionOf(b); });
    return Controls;
}

}  // namespace

void TAlignEngine::Place(TControl* Control, const QRectF& Bounds)
{
    // The mark must be up before the bounds change, because IsPlacing answers true only while
    // SetBoundsRect runs.
    Control->FPlacedByParent = true;
    Control->SetBoundsRect(Bounds);
    Control->FPlacedByParent = false;
}

bool TAlignEngine::IsPlacing(const TControl* Control)
{
    return Control->FPlacedByParent;
}

void TAlignEngine::AlignControls(TControl& Parent, const QRectF& Area, bool StackClientControls)
{
    const QList<TControl*> controls = Parent.Controls();
    QRectF rest = Area;

    // A scaled control takes its drawn size (its size times its scale) from
    // the area, so it is given the area's length divided by its scale.
    auto placeTop = [&](TControl* c) {
        // With rest 200 wide from top 0, margins of 10 left and right and 5 above and below, and a
        // height of 30 at scale 2, the control gets width 90, draws 180 by 60, and rest then
        // starts at 70.
        const TBounds& m = c->Margins();
        const QPointF s = c->Scale();
        Place(c, QRectF(rest.left() + m.Left, rest.top() + m.Top,
                        (rest.width() - m.Left - m.Right) / s.x(), c->Height()));
        rest.setTop(rest.top() + m.Top + c->Height() * s.y() + m.Bottom);
    };
    auto placeBottom = [&](TControl* c) {
        const TBounds& m = c->Margins();
        const QPointF s = c->Scale();
        // The top edge is found from the drawn height: with bottom 300, margins of 5 and height 20
        // at scale 2 it is 255, and rest then ends at 250.
        Place(c, QRectF(rest.left() + m.Left, rest.bottom() - m.Bottom - c->Height() * s.y(),
                        (rest.width() - m.Left - m.Right) / s.x(), c->Height()));
        rest.setBottom(rest.bottom() - m.Top - c->Height() * s.y() - m.Bottom);
    };
    auto placeLeft = [&](TControl* c) {
        const TBounds& m = c->Margins();
        const QPointF s = c->Scale();
        Place(c, QRectF(rest.left() + m.Left, rest.top() + m.Top, c->Width(),
                        (rest.height() - m.Top - m.Bottom) / s.y()));
        rest.setLeft(rest.left() + m.Left + c->Width() * s.x() + m.Right);
    };
    auto placeRight = [&](TControl* c) {
        const TBounds& m = c->Margins();
        const QPointF s = c->Scale();
        Place(c, QRectF(rest.right() - m.Right - c->Width() * s.x(), rest.top() + m.Top, c->Width(),
                        (rest.height() - m.Top - m.Bottom) / s.y()));
        rest.setRight(rest.right() - m.Left - c->Width() * s.x() - m.Right);
    };
    auto fill = [](TControl* c, const QRectF& Area) {
        // Leaves rest alone, so filling controls do not take space from one another.
        const QPointF s = c->Scale();
        Place(c, QRectF(Area.topLeft(), QSizeF(Area.width() / s.x(), Area.height() / s.y())));
    };
    auto y = [](TControl* c) { return c->Position().y(); };
    auto x = [](TControl* c) { return c->Position().x(); };

    for (TControl* c : Sorted(VisibleWith(controls, TAlignLayout::MostTop), y))
        placeTop(c);
    // Negating the far edge sorts the lowest control first: bottoms at 300 and 260 give -300 and
    // -260, so the one at 300 keeps the edge.
    for (TControl* c : Sorted(VisibleWith(controls, TAlignLayout::MostBottom), [](TControl* c) {
             return -(c->Position().y() + c->Height());
         }))
        placeBottom(c);
    for (TControl* c : Sorted(VisibleWith(controls, TAlignLayout::Top), y))
        placeTop(c);
    for (TControl* c : Sorted(VisibleWith(controls, TAlignLayout::Bottom), [](TControl* c) {
             return -(c->Position().y() + c->Height());
         }))
        placeBottom(c);
    for (TControl* c : Sorted(VisibleWith(controls, TAlignLayout::Left), x))
        placeLeft(c);
    for (TControl* c : Sorted(VisibleWith(controls, TAlignLayout::Right), [](TControl* c) {
             return -(c->Position().x() + c->Width());
         }))
        placeRight(c);

    if (StackClientControls) {
        // In a scroll box the content may be longer than the view: Client
        // controls keep their own height and stack below the Top ones.
        for (TControl* c : VisibleWith(controls, TAlignLayout::Client))
            placeTop(c);
    } else {
        // Several Client controls all get this same rectangle, less their own margins, and so
        // overlap.
        for (TControl* c : VisibleWith(controls, TAlignLayout::Client)) {
            const TBounds& m = c->Margins();
            fill(c, rest.adjusted(m.Left, m.Top, -m.Right, -m.Bottom));
        }
    }
    for (TControl* c : VisibleWith(controls, TAlignLayout::Contents)) {
        const TBounds& m = c->Margins();
        // Measured from the parent's own size, not from Area or rest, so it also runs beneath the
        // edge controls.
        fill(c, QRectF(0, 0, Parent.Width(), Parent.Height()).adjusted(m.Left, m.Top, -m.Right, -m.Bottom));
    }
    for (TControl* c : VisibleWith(controls, TAlignLayout::Center)) {
        const QPointF s = c->Scale();
        // Half the drawn size is taken off the centre: width 40 at scale 2 in a rest from 0 to 200
        // starts at 60.
        Place(c, QRectF(rest.center().x() - c->Width() * s.x() / 2, rest.center().y() - c->Height() * s.y() / 2,
                        c->Width(), c->Height()));
    }
    // Visibility is not checked here, so hidden unaligned controls follow their anchors too.
    for (TControl* c : controls) {
        if (c->Align() == TAlignLayout::None)
            c->ApplyAnchors(Parent.BoundsRect().size());
    }
}
