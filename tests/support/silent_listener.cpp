/*
 * Listens on a free loopback port and neither reads nor writes, so the kernel completes
 * connections in the backlog while clients wait. Asking for the count is what accepts them into
 * FAccepted, whose sockets the destructor closes.
 */
#include "tests/support/silent_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

SilentListener::SilentListener()
{
    FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (FListener < 0 || ::bind(FListener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(FListener, 128) != 0 ||
        ::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // A throwing constructor gets no destructor call, so the socket is closed here.
        if (FListener >= 0)
            ::close(FListener);
        throw std::runtime_error("silent test listener could not be set up");
    }
    FPort = ntohs(address.sin_port);
}

SilentListener::~SilentListener()
{
    for (const int connection : FAccepted)
        ::close(connection);
    ::close(FListener);
}

QString SilentListener::URL(const QString& Path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(FPort).arg(Path);
}

int SilentListener::Connections()
{
    for (;;) {
        // The listener is non-blocking: an empty queue returns -1 and ends the loop.
        const int connection = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            break;
        FAccepted.push_back(connection);
    }
    return int(FAccepted.size());
}
