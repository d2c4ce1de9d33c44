#pragma once

#include <QString>

// Which addresses from the station's documents the player acts on. The
// documents come from a server, so only the kinds of address a listener expects
// from a radio station's menu are followed; anything else is dropped.

// The in-app web page loads http and https addresses with a host, and
// "about:blank" (the empty page it shows when a page is left).
bool IsWebPageAddress(const QString& URL);

// The desktop is handed http and https addresses with a host, and mailto
// addresses whose header fields (after "?") are only to, cc, bcc, subject and
// body: several mail programs attach a local file named by an "attach" field,
// which a server must not be able to ask for.
bool IsDesktopAddress(const QString& URL);
