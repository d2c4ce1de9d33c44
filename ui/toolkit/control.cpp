#include "ui/toolkit/control.h"

#include <algorithm>

#include "ui/toolkit/align_engine.h"
#include "ui/toolkit/error_report.h"
#include "ui/toolkit/drag_scroller.h"
#include "ui/toolkit/gesture_recogniser.h"
#include "ui/toolkit/scrolling.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>
#include <utility>

namespace {

QWidget* ContainerOf(QWidget* Parent)
{
    if (auto* control = qobject_cast<TControl*>(Parent))
        return control->ChildContainer();
    return Parent;
}

// A press and release further apart than this are a drag, not a click.
constexpr qreal ClickSlop = 10.0;

// Whether any of Rect (in Widget's coordinates) lies inside every widget
// around it, up to its window: whether it can be seen at all.
bool InsideItsWindow(const QWidget* Widget, QRect Rect)
{
    for (; Widget && !Widget->isWindow(); Widget = Widget->parentWidget()) {
        const QWidget* parent = Widget->parentWidget();
        if (!parent)
            return false;
        Rect = Rect.translated(Widget->pos()) & parent->rect();
        if (Rect.isEmpty())
            return false;
    }
    return Widget != nullptr;
}

}  // namespace

TControl::TControl(QWidget* Parent) : QWidget(Parent ? ContainerOf(Parent) : nullptr)
{
    FBounds = QRectF(0, 0, 100, 100);
    ApplyGeometry();
    // Controls are visible from creation, as in the design; Qt would keep a child
    // created under a shown parent hidden.
    if (parentWidget())
        setVisible(true);
}

TControl::TControl(QWidget* Parent, TCreateHidden) : QWidget(Parent ? ContainerOf(Parent) : nullptr)
{
    FBounds = QRectF(0, 0, 100, 100);
    ApplyGeometry();
    if (parentWidget())
        setVisible(false);
}

TControl::~TControl() = default;

TControl* TControl::ParentControl() const
{
    return qobject_cast<TControl*>(parentWidget());
}

QList<TControl*> TControl::Controls() const
{
    QList<TControl*> controls;
    for (QObject* child : children()) {
        if (auto* control = qobject_cast<TControl*>(child))
            controls.append(control);
    }
    return controls;
}

void TControl::ApplyGeometry()
{
    // Inside a scaled ancestor the bounds are in its units: the position takes
    // the ancestors' scale, the size this control's own scale as well.
    const TControl* parent = ParentControl();
    const QPointF outer = parent ? parent->AbsoluteScale() : QPointF(1.0, 1.0);
    const QPointF inner(outer.x() * FScale.x(), outer.y() * FScale.y());
    // Round the edges, not the size, so neighbours never leave a gap between them.
    const qreal x = FBounds.left() * outer.x();
    const qreal y = FBounds.top() * outer.y();
    const int left = int(std::lround(x));
    const int top = int(std::lround(y));
    const int right = int(std::lround(x + FBounds.width() * inner.x()));
    const int bottom = int(std::lround(y + FBounds.height() * inner.y()));
    FSettingGeometry = true;
    setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
    FSettingGeometry = false;
}

void TControl::ApplyGeometryTree()
{
    ApplyGeometry();
    for (TControl* child : Controls())
        child->ApplyGeometryTree();
}

QPointF TControl::AbsoluteScale() const
{
    QPointF scale = FScale;
    for (const TControl* parent = ParentControl(); parent; parent = parent->ParentControl())
        scale = QPointF(scale.x() * parent->FScale.x(), scale.y() * parent->FScale.y());
    return scale;
}

void TControl::SetScale(const QPointF& Scale)
{
    if (Scale == FScale || Scale.x() <= 0 || Scale.y() <= 0)
        return;
    FScale = Scale;
    ApplyGeometryTree();
    update();
    // The siblings make room for the new drawn size.
    if (FAlign != TAlignLayout::None)
        RequestParentRealign();
}

void TControl::SetBoundsRect(const QRectF& Bounds)
{
    const QRectF bounds(Bounds.topLeft(), QSizeF(std::max<qreal>(0, Bounds.width()),
                                                 std::max<qreal>(0, Bounds.height())));
    if (bounds == FBounds)
        return;
    const bool sizeChanged = bounds.size() != FBounds.size();
    FBounds = bounds;
    ApplyGeometry();
    if (!TAlignEngine::IsPlacing(this))
        RememberAnchorDistances();
    if (sizeChanged) {
        BoundsChanged();
        Realign();
        if (OnResize)
            RunGuarded([this] { OnResize(this); });
        emit Resized();
    }
    if (!TAlignEngine::IsPlacing(this) && FAlign != TAlignLayout::None)
        RequestParentRealign();
}

void TControl::SetWidth(qreal Width)
{
    SetBoundsRect(QRectF(FBounds.topLeft(), QSizeF(Width, FBounds.height())));
}

void TControl::SetHeight(qreal Height)
{
    SetBoundsRect(QRectF(FBounds.topLeft(), QSizeF(FBounds.width(), Height)));
}

void TControl::SetSize(qreal Width, qreal Height)
{
    SetBoundsRect(QRectF(FBounds.topLeft(), QSizeF(Width, Height)));
}

void TControl::SetPosition(const QPointF& Position)
{
    SetBoundsRect(QRectF(Position, FBounds.size()));
}

void TControl::SetAnimatedPosition(const QPointF& Position)
{
    TAlignEngine::Place(this, QRectF(Position, FBounds.size()));
}

void TControl::SetAlign(TAlignLayout Align)
{
    if (FAlign == Align)
        return;
    FAlign = Align;
    RequestParentRealign();
}

void TControl::SetMargins(const TBounds& Margins)
{
    FMargins = Margins;
    RequestParentRealign();
}

void TControl::SetPadding(const TBounds& Padding)
{
    FPadding = Padding;
    Realign();
}

void TControl::SetAnchors(TAnchors Anchors)
{
    FAnchors = Anchors;
    RememberAnchorDistances();
}

void TControl::SetOpacity(qreal Opacity)
{
    FOpacity = std::clamp<qreal>(Opacity, 0.0, 1.0);
    // An effect costs a render pass of its own: only a control that is see-through gets one.
    if (FOpacity >= 1.0) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(FOpacity);
}

void TControl::RequestParentRealign()
{
    if (TControl* parent = ParentControl())
        parent->Realign();
}

void TControl::RememberAnchorDistances()
{
    if (const QWidget* parent = parentWidget()) {
        FAnchorRight = parent->width() - FBounds.right();
        FAnchorBottom = parent->height() - FBounds.bottom();
        if (const auto* control = qobject_cast<const TControl*>(parent)) {
            FAnchorRight = control->Width() - FBounds.right();
            FAnchorBottom = control->Height() - FBounds.bottom();
        }
    }
}

void TControl::ApplyAnchors(const QSizeF& ParentSize)
{
    QRectF bounds = FBounds;
    if (FAnchors & akRight) {
        const qreal right = ParentSize.width() - FAnchorRight;
        if (FAnchors & akLeft)
            bounds.setRight(std::max(bounds.left(), right));
        else
            bounds.moveRight(right);
    }
    if (FAnchors & akBottom) {
        const qreal bottom = ParentSize.height() - FAnchorBottom;
        if (FAnchors & akTop)
            bounds.setBottom(std::max(bounds.top(), bottom));
        else
            bounds.moveBottom(bottom);
    }
    TAlignEngine::Place(this, bounds);
}

void TControl::EndUpdate()
{
    if (FUpdateCount == 0 || --FUpdateCount > 0)
        return;
    if (std::exchange(FRealignPending, false))
        Realign();
}

TUpdateScope::TUpdateScope(std::initializer_list<TControl*> Controls)
{
    for (TControl* control : Controls) {
        control->BeginUpdate();
        FControls.append(control);
    }
}

TUpdateScope::~TUpdateScope()
{
    // The last one first, so an inner container is laid out before the one around it.
    for (auto control = FControls.crbegin(); control != FControls.crend(); ++control) {
        if (*control)
            (*control)->EndUpdate();
    }
}

void TControl::Realign()
{
    if (FUpdateCount > 0) {
        FRealignPending = true;
        return;
    }
    if (FRealigning)
        return;
    FRealigning = true;
    const QRectF area(FPadding.Left, FPadding.Top, Width() - FPadding.Left - FPadding.Right,
                      Height() - FPadding.Top - FPadding.Bottom);
    AlignChildren(area);
    FRealigning = false;
}

QSizeF TControl::ShownFillingSize() const
{
    const TControl* parent = ParentControl();
    if (!parent || FAlign != TAlignLayout::Client)
        return FBounds.size();
    const TBounds& padding = parent->Padding();
    return QSizeF(std::max(0.0, parent->Width() - padding.Left - padding.Right - FMargins.Left - FMargins.Right),
                  std::max(0.0, parent->Height() - padding.Top - padding.Bottom - FMargins.Top - FMargins.Bottom));
}

void TControl::AlignChildren(const QRectF& Area)
{
    TAlignEngine::AlignControls(*this, Area, StacksClientChildren());
}

bool TControl::event(QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::UpdateLater:
        // Qt posts one of these to every control of a container it shows, and
        // each becomes a widget to repaint on its own, which Qt then compares
        // with every sibling above it: showing a menu of thousands of tiles
        // took time in the square of the tiles. A control that the scroll box
        // or the window around it cuts away entirely has nothing to repaint
        // now; it is painted with its container when it comes into view.
        if (!InsideItsWindow(this, rect()))
            return true;
        break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent: {
        const bool visible = Event->type() == QEvent::ShowToParent;
        // Hidden controls take no space: the siblings move up or down.
        if (FAlign != TAlignLayout::None)
            RequestParentRealign();
        emit VisibleChanged(visible);
        break;
    }
    default:
        break;
    }
    return QWidget::event(Event);
}

void TControl::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // Only a window is resized from outside (by the listener or the desktop);
    // children are sized by their bounds.
    if (FSettingGeometry || !isWindow())
        return;
    if (QSizeF(size()) == FBounds.size())
        return;
    FBounds.setSize(size());
    BoundsChanged();
    Realign();
    if (OnResize)
        RunGuarded([this] { OnResize(this); });
    emit Resized();
}

TControl* TControl::RootControl()
{
    // A window owned by another (a notice over the main window) is a root of its own.
    TControl* root = this;
    while (!root->isWindow()) {
        TControl* parent = root->ParentControl();
        if (!parent)
            break;
        root = parent;
    }
    return root;
}

TControl* TControl::ObjectAtPoint(const QPointF& GlobalPoint)
{
    if (isHidden() || !isEnabled())
        return nullptr;
    if (!rect().contains(mapFromGlobal(GlobalPoint).toPoint()))
        return nullptr;
    const QList<TControl*> controls = Controls();
    for (auto child = controls.crbegin(); child != controls.crend(); ++child) {
        if ((*child)->isWindow())
            continue;
        if (TControl* hit = (*child)->ObjectAtPoint(GlobalPoint))
            return hit;
    }
    return FHitTest ? this : nullptr;
}

void TControl::Forward(QMouseEvent* Event, TControl* Target)
{
    const QPointF local = Target->mapFromGlobal(Event->globalPosition());
    QMouseEvent forwarded(Event->type(), local, Event->scenePosition(), Event->globalPosition(),
                          Event->button(), Event->buttons(), Event->modifiers(),
                          Event->pointingDevice());
    QCoreApplication::sendEvent(Target, &forwarded);
}

void TControl::mousePressEvent(QMouseEvent* Event)
{
    FForwardTarget = nullptr;
    TControl* target = RootControl()->ObjectAtPoint(Event->globalPosition());
    if (target == this) {
        PointerPressed(Event);
        return;
    }
    if (!target) {
        Event->ignore();
        return;
    }
    FForwardTarget = target;
    Forward(Event, target);
    Event->accept();
}

void TControl::mouseMoveEvent(QMouseEvent* Event)
{
    if (FForwardTarget) {
        Forward(Event, FForwardTarget);
        return;
    }
    PointerMoved(Event);
}

void TControl::mouseReleaseEvent(QMouseEvent* Event)
{
    if (FForwardTarget) {
        QPointer<TControl> target = FForwardTarget;
        FForwardTarget = nullptr;
        Forward(Event, target);
        return;
    }
    PointerReleased(Event);
}

void TControl::mouseDoubleClickEvent(QMouseEvent* Event)
{
    // A quick second click is another click.
    mousePressEvent(Event);
}

void TControl::wheelEvent(QWheelEvent* Event)
{
    // Qt gives the wheel to the widget under the pointer, which may be a layer
    // that lets the pointer through (the menu's scroll box over the pages):
    // like a press, the wheel goes on to what lies below, to the first box
    // there that can still move that way. The search covers every box under
    // the pointer, so the event stops here.
    const qreal distance = WheelScrollDistance(*Event);
    if (distance != 0)
        ScrollFirstThatMoves(ScrollersAt(RootControl(), Event->globalPosition()), distance);
    Event->accept();
}

void TControl::PointerPressed(QMouseEvent* Event)
{
    FPressed = Event->button() == Qt::LeftButton;
    FPressPosition = Event->position();
    Event->accept();
}

void TControl::PointerMoved(QMouseEvent* Event)
{
    Event->accept();
}

void TControl::PointerReleased(QMouseEvent* Event)
{
    const bool wasPressed = FPressed;
    FPressed = false;
    Event->accept();
    if (!wasPressed || Event->button() != Qt::LeftButton)
        return;
    const QPointF moved = Event->position() - FPressPosition;
    // A stroke that was a swipe is not a click as well.
    if (!rect().contains(Event->position().toPoint()) || moved.manhattanLength() > ClickSlop ||
        TGestureRecogniser::PressEndedInGesture() || TDragScroller::StrokeIsScroll())
        return;
    // Touches reach the controls as mouse events from the touch screen.
    const QPointingDevice* device = Event->pointingDevice();
    if (device && device->type() == QInputDevice::DeviceType::TouchScreen)
        Tap(Event->position());
    else
        Click();
}

void TControl::Click()
{
    if (OnClick)
        RunGuarded([this] { OnClick(this); });
}

void TControl::Tap(const QPointF& Point)
{
    if (OnTap)
        RunGuarded([this, Point] { OnTap(this, Point); });
    else
        Click();
}
