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
//   - Enter and Space run the focused control's action, as a click does.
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
