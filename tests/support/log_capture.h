#pragma once

// Records the player's log messages while it lives, from whatever thread logs
// them: those of one logging category ("tolvane.media"), or of every category
// below a prefix that ends in a dot ("tolvane." for all of the player's own).
// Every message also goes on to the handler installed before. One capture at
// a time.

#include <QString>
#include <QStringList>

#include <mutex>
#include <vector>

class TLogCapture {
public:
    explicit TLogCapture(const char* Category = "tolvane.");
    ~TLogCapture();
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    // The texts as logged, in order.
    QStringList Messages() const;
    // Each message as "category: text", in order.
    QStringList Lines() const;
    // The lines that contain Part.
    QStringList Containing(const QString& Part) const { return Lines().filter(Part); }
    // The texts of the warnings (and worse), in order.
    QStringList Warnings() const;
    // True when a message contains every one of Words (letter case ignored).
    bool AnyContains(const QStringList& Words) const;
    // Forgets what was recorded so far.
    void Clear();

private:
    struct TEntry {
        QtMsgType Type;
        QString Category;
        QString Text;
    };
    static void Handle(QtMsgType Type, const QMessageLogContext& Context, const QString& Message);
    bool Records(const char* Category) const;

    QString FCategory;
    mutable std::mutex FLock;
    std::vector<TEntry> FEntries;
    QtMessageHandler FPrevious = nullptr;
};
