/*
 * Turns the text of a playlist into a list of addresses. PlaylistEntries picks a reader by Kind,
 * the reader returns the entries as written, and only then are the relative ones completed against
 * Base. The two line formats share Lines, while XSPF goes through pugixml. A kind without a reader
 * gives an empty list.
 */
#include "core/playlist_reading.h"

#include <QUrl>

#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

namespace {

QStringList Lines(const QString& Text)
{
    QString text = Text;
    // Trimming does not remove a byte-order mark; left in place, it would hide the first line from
    // the "file" and '#' tests.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines;
    for (const QString& line : text.split(u'\n'))
        lines << line.trimmed();
    return lines;
}

QString Resolved(const QString& Entry, const QString& Base)
{
    const QUrl entry(Entry, QUrl::TolerantMode);
    // An entry with a scheme is returned as written, so its encoding is not altered by a trip
    // through QUrl. With a Base ending in "/radio/list.m3u", the entry "live.mp3" becomes
    // "/radio/live.mp3" on that server.
    if (!entry.isRelative())
        return Entry;
    // A relative entry names a place on the playlist's own server.
    return QUrl(Base, QUrl::TolerantMode).resolved(entry).toString();
}

QStringList PlsEntries(const QString& Text)
{
    std::vector<std::pair<long long, QString>> numbered;
    for (const QString& line : Lines(Text)) {
        if (!line.startsWith(QLatin1String("file"), Qt::CaseInsensitive))
            continue;
        // The first "=" divides the line, so further ones stay in the address.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (value.isEmpty())
            continue;
        bool isNumber = false;
        const long long number = key.mid(4).toLongLong(&isNumber);
        // "File12" gives 12; a key without a readable number gets the largest value and so sorts
        // last.
        numbered.emplace_back(isNumber ? number : LLONG_MAX, value);
    }
    // Stable, so equal numbers and unnumbered lines keep their order in the text: File2, File,
    // File1 come out as File1, File2, File.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& A, const auto& B) { return A.first < B.first; });
    QStringList entries;
    for (const auto& entry : numbered)
        entries << entry.second;
    return entries;
}

QStringList M3uEntries(const QString& Text)
{
    QStringList entries;
    for (const QString& line : Lines(Text)) {
        if (!line.isEmpty() && !line.startsWith(u'#'))
            entries << line;
    }
    return entries;
}

// The element's name without a namespace prefix.
bool NameIs(const pugi::xml_node& Node, const char* Name)
{
    const char* name = Node.name();
    if (const char* colon = std::strrchr(name, ':'))
        name = colon + 1;
    return std::strcmp(name, Name) == 0;
}

pugi::xml_node ChildNamed(const pugi::xml_node& Parent, const char* Name)
{
    for (pugi::xml_node child = Parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && NameIs(child, Name))
            return child;
    return {};
}

QStringList XspfEntries(const QString& Text)
{
    pugi::xml_document document;
    // The text is already decoded, so it is parsed as UTF-8 whatever encoding its XML declaration
    // names.
    const QByteArray bytes = Text.toUtf8();
    // No DTD is read and no entity expanded: only the elements matter.
    if (!document.load_buffer(bytes.constData(), std::size_t(bytes.size()), pugi::parse_default, pugi::encoding_utf8))
        return {};
    const pugi::xml_node playlist = ChildNamed(document, "playlist");
    QStringList entries;
    // A missing playlist or trackList is a null node without children, so the loop does not run
    // and the list stays empty.
    for (pugi::xml_node track = ChildNamed(playlist, "trackList").first_child(); track; track = track.next_sibling()) {
        if (track.type() != pugi::node_element || !NameIs(track, "track"))
            continue;
        const QString location = QString::fromUtf8(ChildNamed(track, "location").child_value()).trimmed();
        if (!location.isEmpty())
            entries << location;
    }
    return entries;
}

}   // namespace

QStringList PlaylistEntries(TStreamContent Kind, const QString& Text, const QString& Base)
{
    QStringList entries;
    switch (Kind) {
    case TStreamContent::Pls: entries = PlsEntries(Text); break;
    case TStreamContent::M3u: entries = M3uEntries(Text); break;
    case TStreamContent::Xspf: entries = XspfEntries(Text); break;
    default: return {};
    }
    for (QString& entry : entries)
        entry = Resolved(entry, Base);
    return entries;
}
