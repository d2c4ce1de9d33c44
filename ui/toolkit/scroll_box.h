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
    TScrollBox* FBox;
};

// A view onto content longer than itself, scrolled by the wheel (and by drags
// on a touch screen). Children given the box as parent go into its content.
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

protected:
    void AlignChildren(const QRectF& Area) override;
    void wheelEvent(QWheelEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    TScrollContent* FContent = nullptr;
    bool FShowScrollBars = true;
    qreal FScrollY = 0;
};

// A scroll box that scrolls only up and down.
class TVertScrollBox : public TScrollBox {
    Q_OBJECT
public:
    explicit TVertScrollBox(QWidget* Parent = nullptr) : TScrollBox(Parent) {}
};
