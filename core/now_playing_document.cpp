/*
 * Turns the polled document into a reading that starts out unusable, with the no-data line, and
 * becomes usable only once both texts have been read.
 */
#include "core/now_playing_document.h"

#include "core/app_error.h"
#include "core/now_playing_line.h"
#include "core/xml_document.h"

TNowPlayingReading ReadNowPlayingDocument(const TXMLDocument& Document)
{
    TNowPlayingReading reading;
    reading.Line = NowPlayingNoDataLine;
    if (!Document.Active()) {
        reading.Reason = QStringLiteral("no document");
        return reading;
    }
    if (Document.IsEmpty()) {
        reading.Reason = QStringLiteral("empty document");
        return reading;
    }
    try {
        const TXMLNode root = Document.DocumentElement();
        // Both are read before either is used, so a bad LIVEURL leaves no half-taken line.
        const QString line = root.ChildNode(QStringLiteral("LIVETEXT")).Text();
        const QString pictureURL = root.ChildNode(QStringLiteral("LIVEURL")).Text();
        reading.Usable = true;
        reading.Line = CleanedNowPlayingLine(line);
        reading.PictureURL = pictureURL;
    } catch (const EAppError& error) {
        // Raised by the reads above, before Usable is set, so the no-data line still stands and
        // PictureURL stays empty.
        reading.Reason = error.Message();
    }
    return reading;
}
