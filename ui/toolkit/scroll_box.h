#pragma once

#include "ui/toolkit/control.h"

class TScrollBox;

// The scrolled area of a scroll box: as wide as the view, as long as its children need.
class TScrollContent : public TControl {
    Q_OBJECT
public:
    explicit TScrollContent(TScrollBox* Box);

    // The length the children need: the stacked edge and Client controls, or
    // the lowest free-standing one.
    qreal NeededHeight() const;

protected:
    bool StacksClientChildren() const override { return true; }
    void AlignChildren(const QRectF& Area) override;

private:
    // Makes the content as long as the view, or longer when its children need
    // it; whether the length changed.
    bool FitLength();

    TScrollBox* FBox;
};

// A view onto content longer than itself, scrolled by the wheel, by dragging
// (TDragScroller) and by the page keys. Children given the box as parent go
// into its content.
class TScrollBox : public TControl {
    Q_OBJECT
public:
    explicit TScrollBox(QWidget* Parent = nullptr);

    QWidget* ChildContainer() override;
    TControl* Content() const { return FContent; }

    bool ShowScrollBars() const { return FShowScrollBars; }
    void SetShowScrollBars(bool Show);

    qreal ViewportPositionY() const { return FScrollY; }
    void SetViewportPositionY(qreal Y);
    qreal ContentHeight() const { return FContent->Height(); }

    // A bar of the window that lies over the foot of this box (the menu-button
    // bar over the pages): the content can then scroll on until its end stands
    // clear above the bar, whatever the window's size.
    void SetCoveringBar(QWidget* Bar) { FCoveringBar = Bar; }
    // How far the content can scroll: to where its end, or with a covering bar
    // its end plus the part the bar covers, meets the foot of the view.
    qreal ScrollLimit() const;

    bool Scrolls() const override { return true; }
    bool ScrollContentBy(qreal DeltaY) override;
    qreal ScrollPageHeight() const override;

protected:
    void AlignChildren(const QRectF& Area) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    TScrollContent* FContent = nullptr;
    QPointer<QWidget> FCoveringBar;
    bool FShowScrollBars = true;
    qreal FScrollY = 0;
};

// A scroll box that scrolls only up and down.
class TVertScrollBox : public TScrollBox {
    Q_OBJECT
public:
    explicit TVertScrollBox(QWidget* Parent = nullptr) : TScrollBox(Parent) {}
};
