/*
 * Gives each tab an equal share of a header row and switches pages by placing them, not by hiding
 * them. The tab list is never stored: Tabs() rebuilds it from the child controls, so a tab's index
 * is its place among them and shifts when an earlier tab goes. The setters store a value, then ask
 * for a new layout and a repaint. Painting and pointer handling both take their geometry from
 * HeaderRect, so the area drawn is the area that responds.
 */
#include "ui/toolkit/tab_control.h"

#include "core/accelerator_text.h"
#include "ui/toolkit/align_engine.h"
#include "ui/toolkit/mobile_style.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>

TTabItem::TTabItem(QWidget* Parent) : TControl(Parent)
{
    SetHitTest(false);
    // The new tab reports itself because childEvent acts on removals only: when Qt announces an
    // added child, its constructor has not yet reached TTabItem, and the cast in Tabs() would miss
    // it.
    if (TControl* parent = ParentControl()) {
        parent->Realign();
        parent->update();
    }
}

void TTabItem::SetText(const QString& Text)
{
    FText = Text;
    if (TControl* parent = ParentControl())
        parent->update();
}

TTabControl::TTabControl(QWidget* Parent) : TControl(Parent)
{
}

QList<TTabItem*> TTabControl::Tabs() const
{
    QList<TTabItem*> tabs;
    for (TControl* control : Controls()) {
        if (auto* tab = qobject_cast<TTabItem*>(control))
            tabs.append(tab);
    }
    return tabs;
}

TTabItem* TTabControl::Tab(int Index) const
{
    const QList<TTabItem*> tabs = Tabs();
    return Index >= 0 && Index < tabs.size() ? tabs[Index] : nullptr;
}

int TTabControl::TabIndex() const
{
    // With FTabIndex at 2 and two tabs this gives -1; once a third tab is added it gives 2.
    return FTabIndex < TabCount() ? FTabIndex : -1;
}

void TTabControl::SetTabIndex(int Index)
{
    // Kept as set: a tab added later at that position becomes the selected one.
    const int index = Index >= 0 ? Index : -1;
    // Compared with the stored index, not with TabIndex(), so TabChanged can also come for an
    // index that has no tab yet.
    if (index == FTabIndex)
        return;
    FTabIndex = index;
    Realign();
    update();
    emit TabChanged();
}

void TTabControl::SetTabHeight(qreal Height)
{
    FTabHeight = Height;
    Realign();
    update();
}

void TTabControl::SetTabPosition(TTabPosition Position)
{
    FTabPosition = Position;
    Realign();
    update();
}

QRectF TTabControl::HeaderBand() const
{
    if (!HeadersShown())
        return {};
    if (FTabPosition == TTabPosition::Bottom)
        return QRectF(0, Height() - FTabHeight, Width(), FTabHeight);
    // PlatformDefault ends up here too, the same as Top.
    return QRectF(0, 0, Width(), FTabHeight);
}

QRectF TTabControl::HeaderRect(int Index) const
{
    const QList<TTabItem*> tabs = Tabs();
    if (Index < 0 || Index >= tabs.size() || !HeadersShown())
        return {};
    const QRectF band = HeaderBand();
    // The index check above also rules out an empty list, so this never divides by zero. Three
    // tabs in a width of 360 get 120 each, and index 2 starts at 240.
    const qreal width = band.width() / tabs.size();
    return QRectF(band.left() + Index * width, band.top(), width, band.height());
}

void TTabControl::AlignChildren(const QRectF&)
{
    QRectF page(0, 0, Width(), Height());
    if (HeadersShown()) {
        if (FTabPosition == TTabPosition::Bottom)
            page.setBottom(Height() - FTabHeight);
        else
            page.setTop(FTabHeight);
    }
    const QList<TTabItem*> tabs = Tabs();
    const int active = TabIndex();
    // The other pages keep the page's size just past the right edge, where
    // nothing of them shows or takes a hit: their contents stay laid out for
    // the size they will show at.
    const QRectF away = page.translated(Width() - page.left(), 0);
    for (int i = 0; i < tabs.size(); ++i)
        TAlignEngine::Place(tabs[i], i == active ? page : away);
}

void TTabControl::paintEvent(QPaintEvent*)
{
    if (!HeadersShown())
        return;
    QPainter painter(this);
    const QList<TTabItem*> tabs = Tabs();
    for (int i = 0; i < tabs.size(); ++i)
        CurrentStyle().PaintTab(painter, HeaderRect(i), DisplayedText(tabs[i]->Text()), i == TabIndex());
}

void TTabControl::PointerReleased(QMouseEvent* Event)
{
    const QPointF point = Event->position();
    TControl::PointerReleased(Event);
    for (int i = 0; i < TabCount(); ++i) {
        // Edges count as inside, so a point exactly between two headers matches both; stopping at
        // the first match picks the left one.
        if (HeaderRect(i).contains(point)) {
            SetTabIndex(i);
            break;
        }
    }
}

void TTabControl::childEvent(QChildEvent* Event)
{
    TControl::childEvent(Event);
    // FTabIndex is left alone, so when the selected tab goes, the one moving into its position is
    // selected without a TabChanged signal.
    if (Event->removed()) {
        // A freed tab takes its page with it.
        Realign();
        update();
    }
}
