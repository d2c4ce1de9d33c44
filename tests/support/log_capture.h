#pragma once

// Records the messages of one logging category ("tolvane.media") while it
// lives, from whatever thread logs them; other messages go on as before.
// One capture at a time.

#include <QString>
#include <QStringList>

#include <mutex>

class TLogCapture {
public:
    explicit TLogCapture(const char* Category);
    ~TLogCapture();
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    QStringList Messages() const;
    // True when a message contains every one of Words (letter case ignored).
    bool AnyContains(const QStringList& Words) const;

private:
    static void Handle(QtMsgType Type, const QMessageLogContext& Context, const QString& Message);
    QString FCategory;
    mutable std::mutex FLock;
    QStringList FMessages;
    QtMessageHandler FPrevious = nullptr;
};
