/*
 * Sends one fixed byte string to whoever connects, on a thread that the constructor starts and the
 * destructor joins. Clients are served one after another, so a slow one holds up those waiting in
 * the listen backlog. The stop flag and connection count are atomic because the owner and that
 * thread share them.
 */
#include "tests/support/raw_answer_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

TRawAnswerServer::TRawAnswerServer(QByteArray Answer) : FAnswer(std::move(Answer))
{
    FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, so bind picks a free one and getsockname writes it back here.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (FListener < 0 || ::bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(FListener, 16) != 0 || ::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no listening socket for the raw answer server");
    FPort = ntohs(address.sin_port);
    // Started last, because Serve uses FListener and FAnswer without a lock.
    FThread = std::thread([this] { Serve(); });
}

TRawAnswerServer::~TRawAnswerServer()
{
    // An idle loop sees the flag within its 50 ms poll; the listener must stay open until the join
    // returns.
    FStop = true;
    FThread.join();
    ::close(FListener);
}

QString TRawAnswerServer::URL(const std::string& Path) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(FPort) + QString::fromStdString(Path);
}

void TRawAnswerServer::Serve()
{
    while (!FStop) {
        pollfd listening{FListener, POLLIN, 0};
        if (::poll(&listening, 1, 50) <= 0)
            continue;
        const int connection = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        ++FConnections;
        // The request's head, up to its blank line (or a second's wait).
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n")) {
            pollfd reading{connection, POLLIN, 0};
            if (::poll(&reading, 1, 1000) <= 0)
                break;
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, got);
        }
        // send may take only part: if 4 of 10 bytes went, the next call offers 6 from offset 4.
        qsizetype sent = 0;
        while (sent < FAnswer.size()) {
            const ssize_t wrote = ::send(connection, FAnswer.constData() + sent, std::size_t(FAnswer.size() - sent),
                                         MSG_NOSIGNAL);
            if (wrote <= 0)
                break;
            sent += wrote;
        }
        ::shutdown(connection, SHUT_WR);
        ::close(connection);
    }
}
