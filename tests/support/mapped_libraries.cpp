/*
 * Searches the process's own memory map for files by name, using a set because one library usually
 * fills several lines.
 */
#include "tests/support/mapped_libraries.h"

#include <QFile>
#include <QSet>

QStringList MappedLibraries(std::initializer_list<const char*> Parts)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    // A failure gives one entry, so it cannot pass for "nothing mapped".
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(cannot read /proc/self/maps)")};
    QSet<QString> names;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int slash = line.lastIndexOf('/');
        if (slash < 0)
            continue;
        const QByteArray file = line.mid(slash + 1);
        for (const char* part : Parts)
            if (file.contains(part))
                names.insert(QString::fromLocal8Bit(line.mid(line.indexOf('/'))));
    }
    return QStringList(names.begin(), names.end());
}
