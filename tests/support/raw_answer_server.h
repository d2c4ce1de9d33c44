#pragma once

// A server on 127.0.0.1 that answers every connection with the same bytes,
// written exactly as given, and closes it: for answers an HTTP library will
// not send (a status line in a server's own words, "ICY 200 OK"). Stops when
// it goes out of scope.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <string>
#include <thread>

class TRawAnswerServer {
public:
    explicit TRawAnswerServer(QByteArray Answer);
    ~TRawAnswerServer();
    TRawAnswerServer(const TRawAnswerServer&) = delete;
    TRawAnswerServer& operator=(const TRawAnswerServer&) = delete;

    // "http://127.0.0.1:PORT" + Path
    QString URL(const std::string& Path) const;
    int Connections() const { return FConnections.load(); }

private:
    void Serve();

    QByteArray FAnswer;
    int FListener = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::atomic<int> FConnections{0};
    std::thread FThread;
};
