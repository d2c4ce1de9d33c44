#pragma once

#include "ui/toolkit/types.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <initializer_list>

class TGestureManager;
struct TGestureEventInfo;

// Asks for a control that starts hidden (see TControl's constructors).
struct TCreateHidden {
    explicit TCreateHidden() = default;
};
inline constexpr TCreateHidden CreateHidden{};

// The base of every visible control: a QWidget that keeps its bounds in logical
// units (floats, as the layout rules compute them) and lays out its children by
// their alignment, the way the window's design describes them.
//
// Visible is the control's own flag (!isHidden()), never isVisible(), which
// depends on the ancestors and is false before the window is shown.
//
// Hit testing follows the design, not Qt: a control whose HitTest is false lets
// clicks through to whatever lies below it, its own children included.
class TControl : public QWidget {
    Q_OBJECT
public:
    // A control created inside a container (a scroll box) goes into its content.
    explicit TControl(QWidget* Parent = nullptr);
    // The same, hidden from the start: a shown parent is not made to show the
    // control and hide it again, which costs a repaint and accessibility
    // events each, in every one of thousands of pages.
    TControl(QWidget* Parent, TCreateHidden);
    ~TControl() override;

    // Geometry, in the parent's coordinates.
    qreal Width() const { return FBounds.width(); }
    qreal Height() const { return FBounds.height(); }
    QPointF Position() const { return FBounds.topLeft(); }
    QRectF BoundsRect() const { return FBounds; }
    void SetWidth(qreal Width);
    void SetHeight(qreal Height);
    void SetSize(qreal Width, qreal Height);
    void SetPosition(const QPointF& Position);
    void SetPositionX(qreal X) { SetPosition({X, FBounds.y()}); }
    void SetPositionY(qreal Y) { SetPosition({FBounds.x(), Y}); }
    void SetBoundsRect(const QRectF& Bounds);
    // Moves the control for an animation: an aligned control stays where it is
    // moved until its parent lays it out again.
    void SetAnimatedPosition(const QPointF& Position);

    TAlignLayout Align() const { return FAlign; }
    void SetAlign(TAlignLayout Align);
    const TBounds& Margins() const { return FMargins; }
    void SetMargins(const TBounds& Margins);
    const TBounds& Padding() const { return FPadding; }
    void SetPadding(const TBounds& Padding);
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors Anchors);

    // The size this control has when it is shown filling its parent (Align
    // Client) with no other edge-aligned control beside it: its parent's area
    // inside the padding, less its own margins. Known also while it is
    // hidden, when its own bounds keep whatever it had when last laid out.
    // A control aligned otherwise keeps its own size.
    QSizeF ShownFillingSize() const;

    bool HitTest() const { return FHitTest; }
    void SetHitTest(bool HitTest) { FHitTest = HitTest; }
    int Tag() const { return FTag; }
    void SetTag(int Tag) { FTag = Tag; }
    bool Visible() const { return !isHidden(); }
    void SetVisible(bool Visible) { setVisible(Visible); }
    qreal Opacity() const { return FOpacity; }
    void SetOpacity(qreal Opacity);

    // A scaled control is drawn Scale times its size, its children with it;
    // its Width, Height and its children's bounds stay in its own units, and
    // aligned siblings make room for the scaled size. Shapes and texts draw at
    // the scale.
    QPointF Scale() const { return FScale; }
    void SetScale(const QPointF& Scale);
    // Pixels per unit of this control: its own scale times its ancestors'.
    QPointF AbsoluteScale() const;

    // The gesture manager that recognises this control's gestures, and which
    // standard gestures (a set of 1 << TStandardGesture) it listens for.
    TGestureManager* GestureManager() const { return FGestureManager; }
    void SetGestureManager(TGestureManager* Manager) { FGestureManager = Manager; }
    unsigned StandardGestures() const { return FStandardGestures; }
    void SetStandardGestures(unsigned Gestures) { FStandardGestures = Gestures; }

    // Child controls in creation order (the order of alignment and of drawing).
    QList<TControl*> Controls() const;
    // Where children given this control as parent are placed.
    virtual QWidget* ChildContainer() { return this; }

    // Lays the children out again; called by everything that changes the layout.
    void Realign();
    // While a container is being filled, laying its children out after every
    // added child costs time in the square of their number: between BeginUpdate
    // and the matching EndUpdate its realigns wait, and the last EndUpdate lays
    // the children out once. Calls nest; prefer TUpdateScope, which ends even
    // when the filling fails half-way.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    bool IsUpdating() const { return FUpdateCount > 0; }

    // Events, each run through the error guard of the binding.
    std::function<void(QObject* Sender)> OnClick;
    std::function<void(QObject* Sender, const QPointF& Point)> OnTap;
    std::function<void(QObject* Sender)> OnResize;
    std::function<void(QObject* Sender, const TGestureEventInfo& EventInfo, bool& Handled)> OnGesture;

    // Runs the click as a tap or click of the listener would.
    void Click();
    // Runs a touch tap at Point (in this control's coordinates): OnTap when it
    // is bound, else OnClick. A press and release by touch is a tap, by the
    // mouse a click, never both, so a control that binds both acts once.
    void Tap(const QPointF& Point);

    // The topmost control under a point of the screen that takes hits, searched
    // from this control down, the way the window's design hit-tests.
    TControl* ObjectAtPoint(const QPointF& GlobalPoint);

    // Content that scrolls up and down (a scroll box, a memo). ScrollContentBy
    // moves it DeltaY pixels towards its end (negative: towards its start) as
    // far as it goes and tells whether it moved; ScrollPageHeight is the part
    // of the view a page key moves over.
    virtual bool Scrolls() const { return false; }
    virtual bool ScrollContentBy(qreal DeltaY)
    {
        Q_UNUSED(DeltaY);
        return false;
    }
    virtual qreal ScrollPageHeight() const { return Height(); }

signals:
    void VisibleChanged(bool Visible);
    void Resized();

protected:
    // Lays out the children inside Area; scroll contents override the vertical rule.
    virtual void AlignChildren(const QRectF& Area);
    // Client-aligned children keep their own height and stack like Top ones (scroll contents).
    virtual bool StacksClientChildren() const { return false; }
    // Called after the bounds changed size, before the children are realigned.
    virtual void BoundsChanged() {}

    bool event(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

    // Pointer handling of a control that takes the hit; gesture recognition hooks in here.
    virtual void PointerPressed(QMouseEvent* Event);
    virtual void PointerMoved(QMouseEvent* Event);
    virtual void PointerReleased(QMouseEvent* Event);

    TControl* ParentControl() const;

private:
    friend class TAlignEngine;
    void ApplyGeometry();
    void ApplyGeometryTree();
    void RequestParentRealign();
    void RememberAnchorDistances();
    void ApplyAnchors(const QSizeF& ParentSize);
    TControl* RootControl();
    void Forward(QMouseEvent* Event, TControl* Target);

    QRectF FBounds;
    TAlignLayout FAlign = TAlignLayout::None;
    TBounds FMargins;
    TBounds FPadding;
    TAnchors FAnchors = DefaultAnchors;
    qreal FAnchorRight = 0;
    qreal FAnchorBottom = 0;
    bool FHitTest = true;
    int FTag = 0;
    qreal FOpacity = 1.0;
    QPointF FScale{1.0, 1.0};
    TGestureManager* FGestureManager = nullptr;
    unsigned FStandardGestures = 0;
    bool FRealigning = false;
    int FUpdateCount = 0;
    bool FRealignPending = false;
    bool FSettingGeometry = false;
    bool FPlacedByParent = false;
    bool FPressed = false;
    QPointF FPressPosition;
    QPointer<TControl> FForwardTarget;
};

// Holds the realigns of the given containers while it lives (see
// TControl::BeginUpdate); a container freed meanwhile is left alone.
class TUpdateScope {
public:
    explicit TUpdateScope(std::initializer_list<TControl*> Controls);
    ~TUpdateScope();
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

private:
    QList<QPointer<TControl>> FControls;
};

// A plain container.
class TLayout : public TControl {
    Q_OBJECT
public:
    explicit TLayout(QWidget* Parent = nullptr) : TControl(Parent) { SetHitTest(false); }
    TLayout(QWidget* Parent, TCreateHidden Hidden) : TControl(Parent, Hidden) { SetHitTest(false); }
};
