/*
 * Turns a non-blocking inotify queue into a yes-or-no answer that stays yes until Forget.
 */
#include "tests/support/file_open_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>

FileOpenWatch::FileOpenWatch(const QString& Path)
{
    // Non-blocking, so the read loop in Opened ends once the queue is empty.
    FNotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (FNotify >= 0)
        FWatch = ::inotify_add_watch(FNotify, Path.toLocal8Bit().constData(), IN_OPEN | IN_ACCESS);
}

FileOpenWatch::~FileOpenWatch()
{
    if (FNotify >= 0)
        ::close(FNotify);
}

bool FileOpenWatch::Opened()
{
    // The kernel queues the events; reading them all tells whether there was one.
    alignas(inotify_event) std::array<char, 4096> events{};
    while (FNotify >= 0 && ::read(FNotify, events.data(), events.size()) > 0)
        FOpened = true;
    return FOpened;
}

void FileOpenWatch::Forget()
{
    // Drains events still queued, which the next Opened would otherwise count as new.
    Opened();
    FOpened = false;
}
