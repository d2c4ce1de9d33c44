#pragma once

#include <QString>

// The now-playing line as the listener is shown it: the label, the background
// notification and the desktop's media controls all take this same text, so
// what the window compares to see a changed line is what each of them shows.
//
// It is the station's text with two things taken out of its hands:
//
// - Control characters (U+0000 to U+001F and DEL) are not shown. Those that
//   part words (tab, line feed, vertical tab, form feed, carriage return and
//   the separators U+001C to U+001F) become one blank between the words they
//   part; a run of them counts as one, and next to a blank, or at either end
//   of the line, they go without a trace. Every other one (NUL, BEL, ESC of a
//   terminal's escape sequence...) goes without a trace.
//
// - Its direction controls stay inside it. An embedding or override (U+202A,
//   U+202B, U+202D, U+202E) or an isolate (U+2066 to U+2068) left open is
//   closed at the end of the line, or before a paragraph separator, where each
//   would end anyway: an open override would otherwise turn around whatever a
//   desktop shows after the line (the station's name beside it, a menu's next
//   entry). A closing U+202C or U+2069 that closes nothing of the line's own
//   is dropped, so it cannot close something of the text around the line.
//   Characters in between, letters, marks and blanks, are left as they are,
//   so the line reads as the station wrote it.
//
// Everything else is the document's text, unchanged.
QString CleanedNowPlayingLine(const QString& Line);
