#include "core/hls_playlist.h"

#include <QUrl>

#include <algorithm>

namespace {

QString Resolved(const QString& Address, const QString& Base)
{
    const QUrl address(Address, QUrl::TolerantMode);
    return address.isRelative() ? QUrl(Base, QUrl::TolerantMode).resolved(address).toString() : Address;
}

// The attributes of a tag: KEY=VALUE pairs, VALUE quoted or not, commas
// inside quotes kept.
QString Attribute(const QString& List, const QString& Name)
{
    qsizetype at = 0;
    while (at < List.size()) {
        const qsizetype equals = List.indexOf(u'=', at);
        if (equals < 0)
            break;
        const QString key = List.mid(at, equals - at).trimmed();
        qsizetype end = equals + 1;
        QString value;
        if (end < List.size() && List[end] == u'"') {
            const qsizetype close = List.indexOf(u'"', end + 1);
            value = List.mid(end + 1, (close < 0 ? List.size() : close) - end - 1);
            end = close < 0 ? List.size() : close + 1;
        } else {
            const qsizetype comma = List.indexOf(u',', end);
            value = List.mid(end, (comma < 0 ? List.size() : comma) - end).trimmed();
            end = comma < 0 ? List.size() : comma;
        }
        if (key.compare(Name, Qt::CaseInsensitive) == 0)
            return value;
        at = end + 1;
    }
    return {};
}

bool HasVideoCodec(const QString& Codecs)
{
    for (const QString& codec : Codecs.split(u',', Qt::SkipEmptyParts)) {
        const QString name = codec.trimmed().toLower();
        if (name.startsWith(QLatin1String("avc")) || name.startsWith(QLatin1String("hvc")) ||
            name.startsWith(QLatin1String("hev")) || name.startsWith(QLatin1String("vp0")) ||
            name.startsWith(QLatin1String("av01")))
            return true;
    }
    return false;
}

}   // namespace

THlsPlaylist ReadHlsPlaylist(const QString& Text, const QString& Base)
{
    THlsPlaylist playlist;
    QStringList lines;
    for (const QString& line : Text.split(u'\n'))
        lines << line.trimmed();
    while (!lines.isEmpty() && lines.front().isEmpty())
        lines.removeFirst();
    if (lines.isEmpty() || !lines.front().startsWith(QLatin1String("#EXTM3U")))
        return playlist;
    playlist.Valid = true;

    double nextDuration = 0;
    bool nextIsVariant = false;
    THlsVariant variant;
    qint64 sequence = 0;
    bool sequenceSet = false;
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'#')) {
            const qsizetype colon = line.indexOf(u':');
            const QString tag = colon < 0 ? line : line.left(colon);
            const QString value = colon < 0 ? QString() : line.mid(colon + 1);
            if (tag == QLatin1String("#EXT-X-STREAM-INF")) {
                playlist.Master = true;
                nextIsVariant = true;
                variant = THlsVariant{};
                variant.Bandwidth = Attribute(value, QStringLiteral("BANDWIDTH")).toLongLong();
                variant.Codecs = Attribute(value, QStringLiteral("CODECS"));
                variant.AudioGroup = Attribute(value, QStringLiteral("AUDIO"));
                variant.Video = !Attribute(value, QStringLiteral("RESOLUTION")).isEmpty() || HasVideoCodec(variant.Codecs);
            } else if (tag == QLatin1String("#EXT-X-MEDIA")) {
                playlist.Master = true;
                if (Attribute(value, QStringLiteral("TYPE")).compare(QLatin1String("AUDIO"), Qt::CaseInsensitive) == 0) {
                    THlsAudioRendition rendition;
                    rendition.GroupId = Attribute(value, QStringLiteral("GROUP-ID"));
                    const QString uri = Attribute(value, QStringLiteral("URI"));
                    rendition.Address = uri.isEmpty() ? QString() : Resolved(uri, Base);
                    rendition.Default = Attribute(value, QStringLiteral("DEFAULT")).compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
                    playlist.AudioRenditions.push_back(rendition);
                }
            } else if (tag == QLatin1String("#EXT-X-TARGETDURATION")) {
                playlist.TargetDuration = value.toDouble();
            } else if (tag == QLatin1String("#EXT-X-MEDIA-SEQUENCE")) {
                sequence = value.toLongLong();
                sequenceSet = true;
            } else if (tag == QLatin1String("#EXTINF")) {
                nextDuration = value.section(u',', 0, 0).toDouble();
            } else if (tag == QLatin1String("#EXT-X-MAP")) {
                const QString uri = Attribute(value, QStringLiteral("URI"));
                if (!uri.isEmpty())
                    playlist.InitSegment = Resolved(uri, Base);
            } else if (tag == QLatin1String("#EXT-X-KEY")) {
                playlist.Encrypted = Attribute(value, QStringLiteral("METHOD")).compare(QLatin1String("NONE"), Qt::CaseInsensitive) != 0;
            } else if (tag == QLatin1String("#EXT-X-ENDLIST")) {
                playlist.Ended = true;
            }
            continue;
        }
        if (nextIsVariant) {
            variant.Address = Resolved(line, Base);
            playlist.Variants.push_back(variant);
            nextIsVariant = false;
            continue;
        }
        THlsSegment segment;
        segment.Address = Resolved(line, Base);
        segment.Duration = nextDuration;
        segment.Sequence = sequence++;
        playlist.Segments.push_back(segment);
        nextDuration = 0;
    }
    playlist.MediaSequence = sequenceSet ? (playlist.Segments.empty() ? sequence : playlist.Segments.front().Sequence) : 0;
    return playlist;
}

QString HlsAudioAddress(const THlsPlaylist& Master)
{
    const THlsVariant* best = nullptr;
    for (const THlsVariant& variant : Master.Variants)
        if (!variant.Video && (!best || variant.Bandwidth > best->Bandwidth))
            best = &variant;
    if (best)
        return best->Address;
    for (const THlsVariant& variant : Master.Variants) {
        const THlsAudioRendition* chosen = nullptr;
        for (const THlsAudioRendition& rendition : Master.AudioRenditions)
            if (rendition.GroupId == variant.AudioGroup && !rendition.Address.isEmpty() && (!chosen || rendition.Default))
                chosen = &rendition;
        if (chosen)
            return chosen->Address;
    }
    for (const THlsVariant& variant : Master.Variants)
        if (!best || variant.Bandwidth < best->Bandwidth)
            best = &variant;
    return best ? best->Address : QString();
}

std::size_t HlsStartIndex(const THlsPlaylist& Playlist)
{
    const std::size_t count = Playlist.Segments.size();
    if (Playlist.Ended || count <= 3)
        return 0;
    return count - 3;
}
