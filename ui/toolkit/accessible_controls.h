#pragma once

// Screen readers and the keyboard for the controls of a window.
//
// The controls draw themselves, so Qt cannot tell what they are: the window's
// own code describes them (a role, a name, and an action for those a listener
// acts on). From that:
//   - assistive technology sees each described control with its role and
//     name, and can run its action (QAccessible's press action);
//   - Tab and Shift+Tab move the keyboard focus through the visible controls
//     that have an action, in reading order (the order the window builds its
//     controls), scrolling it into view, with a focus mark drawn around it;
//   - Enter and Space run the focused control's action, as a click does;
//   - on a focused tab of a tab control, Left, Right, Home and End select
//     the tab before, after, first and last, and the focus goes with it.
// Every other key goes on as before. UI thread only.
//
// Whatever the describer says, a described window is a window (a frame)
// named by its title; a tab of a tab control is placed at its header and
// says whether it is the selected one; a control wholly outside its window
// (a tab's page not shown, a page slid away) says it is off screen; and no
// description carries markup (a rich-text tooltip is read as plain text).

#include <QAccessible>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QWidget;
class TControl;

struct TAccessibleDescription {
    TAccessibleDescription() = default;
    TAccessibleDescription(QAccessible::Role ARole, QString AName, std::function<void()> AnAction = {})
        : Role(ARole), Name(std::move(AName)), Action(std::move(AnAction))
    {
    }

    QAccessible::Role Role = QAccessible::Client;
    QString Name;
    // Empty for a control a listener does not act on (a text to read).
    std::function<void()> Action;
    // Read after the name; plain text. Empty: the control's tooltip as plain
    // text, unless that only repeats the name.
    QString Description;
    // One element for assistive technology: the name says all that the
    // control's parts show, so the parts themselves are not listed.
    bool Whole = false;
    // A control without an action that may still hold the keyboard focus (a
    // page given the focus when it has no control of its own): it says so.
    bool Focusable = false;
    // Nothing to read or act on (an empty row): left out of the accessible
    // tree and passed over by the keyboard, though it may still be drawn.
    bool Ignored = false;
};

// Describes a control of the window, or gives nothing for one it leaves to Qt.
using TAccessibleDescriber = std::function<std::optional<TAccessibleDescription>(TControl* Control)>;

// Describes the controls of Window from now on, until Window goes.
void SetAccessibleDescriber(QWidget* Window, TAccessibleDescriber Describer);

// The description of a control as its window gives it.
std::optional<TAccessibleDescription> DescribeControl(TControl* Control);

// Tells assistive technology that the text of a control changed, as a live
// region announces it.
void AnnounceTextChange(TControl* Control);

// The first control inside Within (at any depth, in reading order) that Tab
// stops at; for the tabs of a tab control, its selected tab. Null when there
// is none. Looks into Within as it will be shown, also while it is still
// sliding into the window.
TControl* FirstFocusStop(QWidget* Within);
