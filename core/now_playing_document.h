#pragma once

#include <QString>

class TXMLDocument;

// The line shown while the station's now-playing feed gives nothing usable.
inline const QString NowPlayingNoDataLine = QStringLiteral("Tolvane Radio (No Data)");

// What one poll makes of the now-playing document.
struct TNowPlayingReading {
    // The root's LIVETEXT and LIVEURL could be read as text (either may be
    // missing or empty, and then reads as the empty text).
    bool Usable = false;
    // LIVETEXT when usable, cleaned to be shown (CleanedNowPlayingLine),
    // otherwise the no-data line.
    QString Line;
    // LIVEURL when usable; unusable documents leave the last address in place.
    QString PictureURL;
    // Why the document is unusable, for the log; empty when usable.
    QString Reason;
};

// Reads the document the poll left behind: no document (the body did not
// parse) or an empty one (an empty body) gives the no-data line, and so does a
// LIVETEXT or LIVEURL that holds markup instead of text: the station's mistake
// should not reach the listener as an error message every 20 seconds.
// LIVETEXT and LIVEURL are the first child elements of exactly those names;
// comments, processing instructions and text around them are passed over.
// Never raises.
TNowPlayingReading ReadNowPlayingDocument(const TXMLDocument& Document);
