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
// which a server must not be able to ask for. Never one that holds a control
// character (see HoldsControlCharacter).
bool IsDesktopAddress(const QString& URL);

// Whether the text holds a control character: U+0000 to U+001F (line break,
// tab, ESC...) or DEL. An opener that hands an address on to a program's
// command line, or writes it into a desktop file, may split it at a line break
// into words of the station's choosing ("--new-window file:///etc/passwd").
bool HoldsControlCharacter(const QString& Text);
