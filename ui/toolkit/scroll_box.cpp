#include "ui/toolkit/scroll_box.h"

#include "ui/toolkit/align_engine.h"
#include "ui/toolkit/drag_scroller.h"
#include "ui/toolkit/scrolling.h"

#include <QPainter>

TScrollContent::TScrollContent(TScrollBox* Box) : TControl(Box), FBox(Box)
{
    SetHitTest(false);
}

qreal TScrollContent::NeededHeight() const
{
    qreal stacked = Padding().Top + Padding().Bottom;
    qreal lowest = 0;
    for (TControl* child : Controls()) {
        if (!child->Visible())
            continue;
        const TBounds& m = child->Margins();
        // A scaled child takes its drawn height.
        const qreal height = child->Height() * child->Scale().y();
        switch (child->Align()) {
        case TAlignLayout::MostTop:
        case TAlignLayout::Top:
        case TAlignLayout::Client:
            stacked += m.Top + height + m.Bottom;
            break;
        // A bar aligned to the bottom stands over the foot of the content, as a
        // footer of the view does: it never pushes the content past the view.
        case TAlignLayout::None:
            lowest = std::max(lowest, child->Position().y() + height + m.Bottom);
            break;
        default:
            break;
        }
    }
    return std::max(stacked, lowest);
}

bool TScrollContent::FitLength()
{
    const qreal length = std::max(FBox->Height(), NeededHeight());
    if (length == Height())
        return false;
    TAlignEngine::Place(this, QRectF(0, -std::min(FBox->ViewportPositionY(), FBox->ScrollLimit()), FBox->Width(),
                                     length));
    FBox->SetViewportPositionY(FBox->ViewportPositionY());
    return true;
}

void TScrollContent::AlignChildren(const QRectF&)
{
    const auto area = [this] {
        return QRectF(Padding().Left, Padding().Top, Width() - Padding().Left - Padding().Right,
                      Height() - Padding().Top - Padding().Bottom);
    };
    FitLength();
    TControl::AlignChildren(area());
    // A child whose height follows its width (a wrapped description) may have
    // changed it while it was placed: once more, for what stands below it.
    if (FitLength())
        TControl::AlignChildren(area());
}

TScrollBox::TScrollBox(QWidget* Parent) : TControl(Parent)
{
    FContent = new TScrollContent(this);
    FContent->setObjectName(QStringLiteral("content"));
    TDragScroller::Install();
}

QWidget* TScrollBox::ChildContainer()
{
    // Until the content exists (while the box itself is built), the box holds its own parts.
    return FContent ? static_cast<QWidget*>(FContent) : this;
}

void TScrollBox::SetShowScrollBars(bool Show)
{
    FShowScrollBars = Show;
    update();
}

void TScrollBox::AlignChildren(const QRectF&)
{
    if (!FContent)
        return;
    const qreal length = std::max(Height(), FContent->NeededHeight());
    FScrollY = std::clamp<qreal>(FScrollY, 0, ScrollLimit());
    TAlignEngine::Place(FContent, QRectF(0, -FScrollY, Width(), length));
    FContent->Realign();
}

qreal TScrollBox::ScrollLimit() const
{
    if (!FContent)
        return 0;
    return std::max<qreal>(0, FContent->NeededHeight() + CoveredAtFoot(this, FCoveringBar) - Height());
}

qreal TScrollBox::ScrollPageHeight() const
{
    return std::max<qreal>(0, Height() - CoveredAtFoot(this, FCoveringBar));
}

bool TScrollBox::ScrollContentBy(qreal DeltaY)
{
    const qreal before = FScrollY;
    SetViewportPositionY(FScrollY + DeltaY);
    return FScrollY != before;
}

void TScrollBox::SetViewportPositionY(qreal Y)
{
    const qreal clamped = std::clamp<qreal>(Y, 0, ScrollLimit());
    if (clamped == FScrollY && FContent->Position().y() == -clamped)
        return;
    FScrollY = clamped;
    TAlignEngine::Place(FContent, QRectF(0, -FScrollY, Width(), FContent->Height()));
    update();
}

void TScrollBox::paintEvent(QPaintEvent*)
{
    // A slim indicator instead of a desktop scroll bar, only when there is more to see.
    if (!FShowScrollBars || FContent->Height() <= Height() + 0.5)
        return;
    QPainter painter(this);
    const qreal share = Height() / FContent->Height();
    const qreal top = FScrollY / FContent->Height() * Height();
    painter.fillRect(QRectF(Width() - 3, top, 3, Height() * share), QColor(0, 0, 0, 70));
}
