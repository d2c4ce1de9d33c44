#pragma once

// Sees whether anything in this process (or any other) opens or reads a file:
// an inotify watch on it for as long as this object lives. For a decoy a
// hostile document names, which nothing may touch.

#include <QString>

class FileOpenWatch {
public:
    explicit FileOpenWatch(const QString& Path);
    ~FileOpenWatch();
    FileOpenWatch(const FileOpenWatch&) = delete;
    FileOpenWatch& operator=(const FileOpenWatch&) = delete;

    // The watch is in place.
    bool Watching() const { return FWatch >= 0; }
    // The file was opened or read since the watch began (or the last Forget).
    bool Opened();
    void Forget();

private:
    int FNotify = -1;
    int FWatch = -1;
    bool FOpened = false;
};
