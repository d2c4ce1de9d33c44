#include "ui/toolkit/accessible_controls.h"

#include "ui/toolkit/control.h"
#include "ui/toolkit/error_report.h"
#include "ui/toolkit/scroll_box.h"
#include "ui/toolkit/tab_control.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <map>

namespace {

// The windows whose controls are described, each with its describer.
std::map<const QWidget*, TAccessibleDescriber>& Describers()
{
    static std::map<const QWidget*, TAccessibleDescriber> describers;
    return describers;
}

// A tooltip may be rich text (Qt::convertFromPlainText wraps it in <p>);
// assistive technology reads descriptions as plain text.
QString PlainText(const QString& Text)
{
    return Qt::mightBeRichText(Text) ? QTextDocumentFragment::fromHtml(Text).toPlainText() : Text;
}

// A control Tab stops at: one with an action that is not left out.
bool IsFocusStop(QWidget* Widget)
{
    const auto description = DescribeControl(qobject_cast<TControl*>(Widget));
    return description && description->Action && !description->Ignored;
}

// The tab control a tab belongs to, and the tab's place in it.
std::pair<const TTabControl*, int> TabPlace(const TControl* Control)
{
    auto* tab = qobject_cast<const TTabItem*>(Control);
    auto* tabs = tab ? qobject_cast<const TTabControl*>(tab->parentWidget()) : nullptr;
    if (!tabs)
        return {nullptr, -1};
    return {tabs, int(tabs->Tabs().indexOf(const_cast<TTabItem*>(tab)))};
}

// A control as assistive technology sees it: role, name and action as its
// window describes them, asked afresh each time (captions and texts change).
class TControlAccessible : public QAccessibleWidget {
public:
    explicit TControlAccessible(TControl* Control) : QAccessibleWidget(Control), FControl(Control) {}

    QAccessible::Role role() const override
    {
        // A desktop reads the top-level window as a frame whatever else it is.
        if (FControl->isWindow())
            return QAccessible::Window;
        const auto description = DescribeControl(FControl);
        return description ? description->Role : QAccessibleWidget::role();
    }
    QString text(QAccessible::Text Kind) const override
    {
        if (FControl->isWindow() && Kind == QAccessible::Name)
            return FControl->windowTitle();
        const auto description = DescribeControl(FControl);
        if (Kind == QAccessible::Name && description)
            return description->Name;
        if (Kind == QAccessible::Description) {
            if (description && !description->Description.isEmpty())
                return description->Description;
            const QString text = PlainText(QAccessibleWidget::text(Kind)).trimmed();
            return description && text == description->Name ? QString() : text;
        }
        return QAccessibleWidget::text(Kind);
    }
    QRect rect() const override
    {
        // A tab is where its header is drawn: its page lies out of sight unless selected.
        if (const auto [tabs, index] = TabPlace(FControl); tabs && tabs->isVisible()) {
            const QRect header = tabs->HeaderRect(index).toAlignedRect();
            return QRect(tabs->mapToGlobal(header.topLeft()), header.size());
        }
        return QAccessibleWidget::rect();
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (HasAction() || IsFocusable()) {
            state.focusable = true;
            state.focused = FControl->hasFocus();
        }
        if (const auto [tabs, index] = TabPlace(FControl); tabs) {
            state.selectable = true;
            state.selected = index == tabs->TabIndex();
        } else if (!FControl->isWindow() && FControl->isVisible()) {
            const QWidget* window = FControl->window();
            const QRect area(FControl->mapTo(window, QPoint(0, 0)), FControl->size());
            state.offscreen = !window->rect().intersects(area);
        }
        return state;
    }
    QStringList actionNames() const override
    {
        return HasAction() ? QStringList{pressAction()} : QAccessibleWidget::actionNames();
    }
    void doAction(const QString& Action) override
    {
        if (Action != pressAction())
            return QAccessibleWidget::doAction(Action);
        if (const auto description = DescribeControl(FControl); description && description->Action)
            RunGuarded(description->Action);
    }

    // A whole element keeps its parts to itself; an ignored child is not listed.
    int childCount() const override { return int(ListedChildren().size()); }
    QAccessibleInterface* child(int Index) const override { return ListedChildren().value(Index); }
    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        return int(ListedChildren().indexOf(const_cast<QAccessibleInterface*>(Child)));
    }
    QAccessibleInterface* childAt(int X, int Y) const override
    {
        if (IsWhole())
            return nullptr;
        QAccessibleInterface* found = QAccessibleWidget::childAt(X, Y);
        return ListedChildren().contains(found) ? found : nullptr;
    }

private:
    QList<QAccessibleInterface*> ListedChildren() const
    {
        QList<QAccessibleInterface*> listed;
        if (IsWhole())
            return listed;
        for (int i = 0, count = QAccessibleWidget::childCount(); i < count; ++i) {
            QAccessibleInterface* each = QAccessibleWidget::child(i);
            if (!each)
                continue;
            const auto description = DescribeControl(qobject_cast<TControl*>(each->object()));
            if (!description || !description->Ignored)
                listed.append(each);
        }
        return listed;
    }
    bool IsFocusable() const
    {
        const auto description = DescribeControl(FControl);
        return description && description->Focusable && !description->Ignored;
    }
    bool HasAction() const
    {
        const auto description = DescribeControl(FControl);
        return description && description->Action;
    }
    bool IsWhole() const
    {
        const auto description = DescribeControl(FControl);
        return description && description->Whole;
    }
    TControl* FControl;
};

QAccessibleInterface* ControlFactory(const QString&, QObject* Object)
{
    auto* control = qobject_cast<TControl*>(Object);
    if (!control || !Describers().count(control->window()))
        return nullptr;
    return new TControlAccessible(control);
}

// The ring around the focused control: a child of the window on top of
// everything, letting every hit through.
class TFocusMark : public QWidget {
public:
    explicit TFocusMark(QWidget* Window) : QWidget(Window)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }
    void Mark(QWidget* Target)
    {
        if (!Target) {
            hide();
            return;
        }
        // A tab is shown by its header, drawn by its tab control.
        QRect area(Target->mapTo(parentWidget(), QPoint(0, 0)), Target->size());
        if (auto* tab = qobject_cast<TTabItem*>(Target))
            if (auto* tabs = qobject_cast<TTabControl*>(tab->parentWidget()))
                area = tabs->HeaderRect(int(tabs->Tabs().indexOf(tab)))
                           .toAlignedRect()
                           .translated(tabs->mapTo(parentWidget(), QPoint(0, 0)));
        constexpr int ring = 3;
        setGeometry(area.adjusted(-ring, -ring, ring, ring));
        show();
        raise();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Dark blue inside white: seen on the white page and on the green bar.
        painter.setPen(QPen(Qt::white, 3));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
        painter.setPen(QPen(QColor(0x0d, 0x47, 0xa1), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    }
};

// The keyboard for one described window: Tab, Shift+Tab, Enter and Space.
class TKeyboardNavigation : public QObject {
public:
    explicit TKeyboardNavigation(QWidget* Window) : QObject(Window), FWindow(Window), FMark(new TFocusMark(Window))
    {
        // Ahead of the focused widget, which would hand Tab to Qt's own chain.
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Now) {
            FMark->Mark(Actionable(Now) ? Now : nullptr);
        });
    }
    ~TKeyboardNavigation() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override
    {
        if (Event->type() != QEvent::KeyPress)
            return false;
        auto* widget = qobject_cast<QWidget*>(Object);
        if (!widget || widget->window() != FWindow)
            return false;
        const auto* key = static_cast<QKeyEvent*>(Event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            MoveFocus(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            return MoveBetweenTabs(key->key());
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: {
            auto* focused = qobject_cast<TControl*>(FWindow->focusWidget());
            if (!Actionable(focused) || focused->window() != FWindow)
                return false;
            if (key->isAutoRepeat())
                return true;
            if (const auto description = DescribeControl(focused); description && description->Action)
                RunGuarded(description->Action);
            return true;
        }
        default:
            return false;
        }
    }

private:
    static bool Actionable(QWidget* Widget) { return IsFocusStop(Widget); }
    static bool HoldsFocusItself(QWidget* Widget)
    {
        const auto description = DescribeControl(qobject_cast<TControl*>(Widget));
        return description && description->Focusable && !description->Ignored;
    }

    // The controls with an action that the listener can see, in the order
    // the window built them, which is the order they are read in. What lies
    // wholly outside the window (a tab page not selected, a page slid away)
    // is not looked into; a control scrolled out of view still counts.
    // FocusAt is set to where the focused widget stands in that order (the
    // place of the next control after it), also when it is a page that holds
    // the focus itself; any other focus starts the round from the top.
    void Collect(QWidget* Parent, QList<TControl*>& Controls, qsizetype& FocusAt) const
    {
        for (QObject* child : Parent->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (!widget || widget->isWindow() || widget == FMark || !widget->isVisibleTo(FWindow))
                continue;
            if (Actionable(widget))
                Controls.append(static_cast<TControl*>(widget));
            if (widget == FWindow->focusWidget() && (Actionable(widget) || HoldsFocusItself(widget)))
                FocusAt = Actionable(widget) ? Controls.size() - 1 : Controls.size();
            // Also where the focus is, on a page still sliding into place.
            const QRect shown(widget->mapTo(FWindow, QPoint(0, 0)), widget->size());
            if (FWindow->rect().intersects(shown) || widget->isAncestorOf(FWindow->focusWidget()))
                Collect(widget, Controls, FocusAt);
        }
    }

    // Scrolls every scroll box around the control, the innermost first, just
    // far enough to show it whole (or its top, when it is taller than the box).
    static void ScrollIntoView(TControl* Control)
    {
        for (QWidget* parent = Control->parentWidget(); parent; parent = parent->parentWidget()) {
            auto* box = qobject_cast<TScrollBox*>(parent);
            if (!box)
                continue;
            const qreal top = Control->mapTo(box, QPoint(0, 0)).y();
            const qreal bottom = top + Control->height();
            if (top < 0 || Control->height() > box->height())
                box->SetViewportPositionY(box->ViewportPositionY() + top);
            else if (bottom > box->height())
                box->SetViewportPositionY(box->ViewportPositionY() + bottom - box->height());
        }
    }

    // On a focused tab, Left and Right select the tab before and after it and
    // Home and End the first and the last, as a tab bar does: the focus goes
    // with the selection. A key on any other control goes on as before.
    bool MoveBetweenTabs(int Key)
    {
        auto* tab = qobject_cast<TTabItem*>(FWindow->focusWidget());
        auto* tabs = tab ? qobject_cast<TTabControl*>(tab->parentWidget()) : nullptr;
        if (!tabs || !Actionable(tab))
            return false;
        const int at = int(tabs->Tabs().indexOf(tab));
        const int last = tabs->TabCount() - 1;
        int next = at;
        switch (Key) {
        case Qt::Key_Left: next = std::max(0, at - 1); break;
        case Qt::Key_Right: next = std::min(last, at + 1); break;
        case Qt::Key_Home: next = 0; break;
        case Qt::Key_End: next = last; break;
        default: return false;
        }
        tabs->SetTabIndex(next);
        TTabItem* selected = tabs->Tab(next);
        selected->setFocus(Qt::TabFocusReason);
        FMark->Mark(selected);
        return true;
    }

    void MoveFocus(bool Forward)
    {
        QList<TControl*> controls;
        qsizetype at = -1;
        Collect(FWindow, controls, at);
        if (controls.isEmpty())
            return;
        const bool onAStop = at >= 0 && at < controls.size() && controls[at] == FWindow->focusWidget();
        qsizetype next = 0;
        if (at < 0)
            next = Forward ? 0 : controls.size() - 1;
        else if (onAStop)
            next = (at + (Forward ? 1 : controls.size() - 1)) % controls.size();
        else
            // From a page that holds the focus itself: on from where it stands.
            next = Forward ? at % controls.size() : (at + controls.size() - 1) % controls.size();
        ScrollIntoView(controls[next]);
        controls[next]->setFocus(Forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        FMark->Mark(controls[next]);
    }

    QWidget* FWindow;
    TFocusMark* FMark;
};

}   // namespace

void SetAccessibleDescriber(QWidget* Window, TAccessibleDescriber Describer)
{
    static const bool installed = [] {
        QAccessible::installFactory(ControlFactory);
        return true;
    }();
    (void)installed;
    const bool first = Describers().count(Window) == 0;
    Describers()[Window] = std::move(Describer);
    if (!first)
        return;
    QObject::connect(Window, &QObject::destroyed, [Window] { Describers().erase(Window); });
    new TKeyboardNavigation(Window);
}

std::optional<TAccessibleDescription> DescribeControl(TControl* Control)
{
    if (!Control)
        return std::nullopt;
    const auto describer = Describers().find(Control->window());
    if (describer == Describers().end() || !describer->second)
        return std::nullopt;
    return describer->second(Control);
}

namespace {

TControl* FirstStopIn(QWidget* Parent)
{
    for (QObject* child : Parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow() || widget->isHidden())
            continue;
        if (IsFocusStop(widget)) {
            // The tabs are one stop: the selected one.
            if (auto* tab = qobject_cast<TTabItem*>(widget))
                if (auto* tabs = qobject_cast<TTabControl*>(tab->parentWidget()))
                    if (TTabItem* selected = tabs->ActiveTab(); selected && IsFocusStop(selected))
                        return selected;
            return static_cast<TControl*>(widget);
        }
        // A tab's page that is not selected is out of sight.
        if (auto* tab = qobject_cast<TTabItem*>(widget))
            if (auto* tabs = qobject_cast<TTabControl*>(tab->parentWidget()); tabs && tabs->ActiveTab() != tab)
                continue;
        if (TControl* found = FirstStopIn(widget))
            return found;
    }
    return nullptr;
}

}   // namespace

TControl* FirstFocusStop(QWidget* Within)
{
    return Within ? FirstStopIn(Within) : nullptr;
}

void AnnounceTextChange(TControl* Control)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent nameChanged(Control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
}
