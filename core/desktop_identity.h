#pragma once

#include <QString>

// One name and one icon for the player wherever the desktop shows it: the
// launcher and the window (through the installed desktop file), the
// notifications, the media controls and the sound stream in the mixer.
namespace DesktopIdentity {
// The installed desktop file's name without ".desktop"; also the icon's name
// in the icon theme and the window's application id.
inline const QString AppId = QStringLiteral("org.tolvane.RadioPlayer");
// The name the desktop shows for the player.
inline const QString Name = QStringLiteral("Tolvane Radio");
// The window's class on X11, matched by StartupWMClass in the desktop file.
inline const QString WindowClass = QStringLiteral("tolvane-radio");
}   // namespace DesktopIdentity
