// Playlist following: the station's stream address may be a playlist (.m3u,
// .pls) whose entries the player follows, and every address it is about to
// open is checked by IsStreamAddress first. The input is read as such a
// playlist; each entry, as a lenient reader would take it, is put to the check.
#include "fuzz_check.h"

#include "platform/media/stream_address.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

void CheckStreamAddress(const QString& Address)
{
    if (!IsStreamAddress(Address))
        return;
    // Anything a media library could take for a local file or one of its own
    // pseudo-protocols is refused: only http and https with a host get through.
    const QString scheme = Address.section(u':', 0, 0).toLower();
    FUZZ_CHECK(scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    FUZZ_CHECK(Address.mid(scheme.size(), 3) == QLatin1String("://"));
    const QUrl url(Address);
    FUZZ_CHECK(url.isValid() && !url.host().isEmpty());
    FUZZ_CHECK(url.scheme() == scheme);
}

// The address an entry line of an M3U or PLS playlist names: "FileN=" lines of
// a PLS, every line of an M3U that is not a comment or directive.
QString EntryOfLine(const QString& Line)
{
    const QString line = Line.trimmed();
    if (line.startsWith(QLatin1String("File"), Qt::CaseInsensitive)) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 4)
            return line.mid(equals + 1);
    }
    if (line.startsWith(u'#') || line.startsWith(u'['))
        return {};
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const QString playlist = FuzzInputText(Data, Size);
    CheckStreamAddress(playlist);
    static const QRegularExpression lineEnds(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : playlist.split(lineEnds)) {
        CheckStreamAddress(line);
        CheckStreamAddress(EntryOfLine(line));
    }
    return 0;
}
