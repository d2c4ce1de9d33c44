// Which box the scroll keys move: the one of the page that is shown. The wheel
// and drags need no such choice, they go to the box under the pointer. UI thread.
#include "ui/main/Unit1.h"

#include <utility>

namespace {

// The first box that shows inside Page, searched level by level: visible and
// lying inside its parent, so the day columns of tabs not selected (kept
// beside the tab control) do not count.
TControl* ShownScrollerIn(TControl* Page)
{
    QList<TControl*> level{Page};
    while (!level.isEmpty()) {
        QList<TControl*> next;
        for (TControl* control : level) {
            if (control->Scrolls())
                return control;
            const QRect inside = control->rect();
            for (TControl* child : control->Controls()) {
                if (child->Visible() && !child->isWindow() && child->geometry().intersects(inside))
                    next.append(child);
            }
        }
        level = std::move(next);
    }
    return nullptr;
}

}  // namespace

TControl* TForm1::KeyScrollTarget()
{
    if (MenuPage->Visible())
        return MenuScrollBox;
    // The page shown is the topmost visible one of the page area; the menu's
    // box lies over the pages and the loading text carries nothing to scroll.
    const QList<TControl*> pages = Layout3->Controls();
    for (auto page = pages.crbegin(); page != pages.crend(); ++page) {
        if (*page == MenuScrollBox || *page == NoDataMsg || !(*page)->Visible())
            continue;
        if (TControl* scroller = ShownScrollerIn(*page))
            return scroller;
        break;
    }
    // A page without a box of its own (On Now, the web page) or none at all:
    // the window's box, which scrolls when the window is shorter than its content.
    return ScrollBox1;
}
