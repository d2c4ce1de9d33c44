#pragma once

#include <QString>

#include <vector>

// A server on 127.0.0.1 that takes every connection and never answers: a
// client's request is sent and its wait for the answer lasts as long as the
// client lets it. The connections are held by the kernel's accept queue and by
// this object, not by a thread per request, so a test may leave many of them
// waiting. Not thread-safe: one test thread uses it.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    QString URL(const QString& Path) const;
    // The connections made so far; each is kept open until this object goes.
    int Connections();

private:
    int FListener = -1;
    int FPort = 0;
    std::vector<int> FAccepted;
};
