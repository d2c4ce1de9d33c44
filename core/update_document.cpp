/*
 * Reads the version first and gathers the notice's lines only once that version proves newer.
 */
#include "core/update_document.h"

#include "core/version_order.h"
#include "core/xml_document.h"

#include <vector>

TUpdateAnnouncement ReadUpdateDocument(const TXMLDocument& Document)
{
    TUpdateAnnouncement announcement;
    if (!Document.Active() || Document.IsEmpty())
        return announcement;

    const TXMLNode root = Document.DocumentElement();
    // Without a Version element the null node reads as empty text, which does not sort after "4",
    // so Newer stays false.
    announcement.Version = root.ChildNode(QStringLiteral("Version")).Text();
    announcement.Newer = AnnouncesNewerBuild(announcement.Version);
    if (!announcement.Newer)
        return announcement;

    const std::vector<TXMLNode> elements = root.Elements();
    for (std::size_t i = 1; i < elements.size(); ++i)
        announcement.Lines.append(elements[i].Text());
    return announcement;
}
