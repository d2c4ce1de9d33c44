#pragma once

#include <QString>
#include <QStringList>

class TXMLDocument;

// What the station's update document announces.
struct TUpdateAnnouncement {
    // The root's first Version element, as text; empty without a document.
    QString Version;
    // Version sorts after this player's build number.
    bool Newer = false;
    // The notice's lines: the text of each child element after the first,
    // whatever its name, in document order. Read only when Newer.
    QStringList Lines;
};

// Reads the update document. No document, or an empty one, announces
// nothing. The first child element is never a line, so Version is expected
// there; text between the elements (a pretty-printed document's
// indentation), comments and processing instructions are no lines.
//
// Raises EAppError when Version, or a line of a newer build, holds markup
// instead of text: all lines are read before the notice exists, so an
// unreadable one leaves none behind.
TUpdateAnnouncement ReadUpdateDocument(const TXMLDocument& Document);
