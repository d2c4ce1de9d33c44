#include "ui/toolkit/tab_transition.h"

#include "ui/toolkit/tab_control.h"

#include <QPointer>
#include <QVariantAnimation>

namespace {

// Long enough to see where the new day comes from, short enough not to hold up the next swipe.
constexpr int SlideMs = 200;

void SlideIn(TTabControl& Tabs, qreal FromX)
{
    TTabItem* page = Tabs.ActiveTab();
    if (!page)
        return;
    // One slide at a time per tab control. A slide cut short leaves no page
    // astray: the tab control puts every page in place when the index changes.
    const QString name = QStringLiteral("tabSlide");
    if (auto* running = Tabs.findChild<QVariantAnimation*>(name, Qt::FindDirectChildrenOnly))
        delete running;
    auto* slide = new QVariantAnimation(&Tabs);
    slide->setObjectName(name);
    slide->setDuration(SlideMs);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setStartValue(FromX);
    slide->setEndValue(0.0);
    const QPointer<TTabItem> target = page;
    const qreal restX = page->Position().x();
    QObject::connect(slide, &QVariantAnimation::valueChanged, page, [target, restX](const QVariant& value) {
        if (target)
            target->SetAnimatedPosition(QPointF(restX + value.toReal(), target->Position().y()));
    });
    page->SetAnimatedPosition(QPointF(restX + FromX, page->Position().y()));
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void MoveTo(TTabControl& Tabs, int Index, TTabTransition Transition, bool FromRight)
{
    Tabs.SetTabIndex(Index);
    if (Transition == TTabTransition::Slide)
        SlideIn(Tabs, FromRight ? Tabs.Width() : -Tabs.Width());
}

}  // namespace

void NextTab(TTabControl& Tabs, TTabTransition Transition, TTabTransitionDirection Direction)
{
    const int index = Tabs.TabIndex();
    if (index + 1 < Tabs.TabCount())
        MoveTo(Tabs, index + 1, Transition, Direction == TTabTransitionDirection::Normal);
}

void PreviousTab(TTabControl& Tabs, TTabTransition Transition, TTabTransitionDirection Direction)
{
    const int index = Tabs.TabIndex();
    if (index > 0)
        MoveTo(Tabs, index - 1, Transition, Direction == TTabTransitionDirection::Reversed);
}
