#pragma once

#include "ui/toolkit/control.h"

// One page of a tab control; its Text is the tab's caption.
class TTabItem : public TControl {
    Q_OBJECT
public:
    explicit TTabItem(QWidget* Parent = nullptr);
    const QString& Text() const { return FText; }
    void SetText(const QString& Text);

private:
    QString FText;
};

enum class TTabPosition { Top, Bottom, None, PlatformDefault };

// Tabs in a row of headers, the selected tab's page filling the rest. Pages of
// the tabs not selected are kept out of sight without touching their Visible flag.
class TTabControl : public TControl {
    Q_OBJECT
public:
    explicit TTabControl(QWidget* Parent = nullptr);

    int TabCount() const { return int(Tabs().size()); }
    TTabItem* Tab(int Index) const;
    QList<TTabItem*> Tabs() const;
    // -1 when no tab is selected; an index past the tabs selects none.
    int TabIndex() const;
    void SetTabIndex(int Index);
    TTabItem* ActiveTab() const { return Tab(TabIndex()); }

    qreal TabHeight() const { return FTabHeight; }
    void SetTabHeight(qreal Height);
    TTabPosition TabPosition() const { return FTabPosition; }
    void SetTabPosition(TTabPosition Position);
    bool FullSize() const { return FFullSize; }
    void SetFullSize(bool FullSize) { FFullSize = FullSize; update(); }

    // The header of each tab in this control's coordinates.
    QRectF HeaderRect(int Index) const;

signals:
    void TabChanged();

protected:
    void AlignChildren(const QRectF& Area) override;
    void paintEvent(QPaintEvent* Event) override;
    void PointerReleased(QMouseEvent* Event) override;
    void childEvent(QChildEvent* Event) override;

private:
    bool HeadersShown() const { return FTabPosition != TTabPosition::None; }
    QRectF HeaderBand() const;

    int FTabIndex = 0;
    qreal FTabHeight = 49;
    TTabPosition FTabPosition = TTabPosition::PlatformDefault;
    bool FFullSize = true;
};
