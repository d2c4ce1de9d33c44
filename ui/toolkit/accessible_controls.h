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

#include <QAccessible>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
class TControl;

struct TAccessibleDescription {
    QAccessible::Role Role = QAccessible::Client;
    QString Name;
    // Empty for a control a listener does not act on (a text to read).
    std::function<void()> Action;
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
