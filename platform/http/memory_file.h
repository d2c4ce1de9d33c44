#pragma once

#include <QByteArray>
#include <QString>

// A file of trusted authorities that lives only in memory, for the libraries
// that take them by file name only (GnuTLS, behind libcurl and libavformat):
// nothing is written to disk, and the file goes with this object.
class TMemoryFile {
public:
    TMemoryFile() = default;
    // Throws EAppError with FailureMessage when the system cannot hold it.
    TMemoryFile(const QByteArray& Contents, const QString& FailureMessage);
    ~TMemoryFile();
    TMemoryFile(TMemoryFile&& Other) noexcept;
    TMemoryFile& operator=(TMemoryFile&& Other) noexcept;
    TMemoryFile(const TMemoryFile&) = delete;
    TMemoryFile& operator=(const TMemoryFile&) = delete;

    // Each open of this name starts reading at the beginning.
    QByteArray Path() const;

private:
    int FFd = -1;
};
