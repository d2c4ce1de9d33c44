/*
 * Copies bytes into an anonymous file and names it by the descriptor this object owns, so the path
 * works only while that descriptor stays open.
 */
#include "platform/http/memory_file.h"

#include "core/app_error.h"

#include <sys/mman.h>
#include <unistd.h>

#include <utility>

TMemoryFile::TMemoryFile(const QByteArray& Contents, const QString& FailureMessage)
    : FFd(memfd_create("tolvane-trusted-authorities", MFD_CLOEXEC))
{
    if (FFd < 0)
        throw EAppError(FailureMessage);
    // One write may take fewer bytes than offered: if 4 of 10 go, the next offers 6.
    qsizetype written = 0;
    while (written < Contents.size()) {
        const ssize_t chunk = ::write(FFd, Contents.constData() + written, size_t(Contents.size() - written));
        if (chunk <= 0) {
            ::close(FFd);
            FFd = -1;
            throw EAppError(FailureMessage);
        }
        written += chunk;
    }
}

TMemoryFile::~TMemoryFile()
{
    if (FFd >= 0)
        ::close(FFd);
}

TMemoryFile::TMemoryFile(TMemoryFile&& Other) noexcept : FFd(std::exchange(Other.FFd, -1)) {}

TMemoryFile& TMemoryFile::operator=(TMemoryFile&& Other) noexcept
{
    // The old descriptor passes to Other, whose destructor closes it.
    std::swap(FFd, Other.FFd);
    return *this;
}

QByteArray TMemoryFile::Path() const
{
    return "/proc/self/fd/" + QByteArray::number(FFd);
}
