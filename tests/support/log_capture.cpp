/*
 * Takes the place of Qt's message handler while a capture lives, stores the messages that match
 * and hands them on to the handler it replaced. Qt calls a plain function, so a file-level pointer
 * leads from there to the live capture. Handle takes HandlerLock first and FLock second; the
 * readers take only FLock.
 */
#include "tests/support/log_capture.h"

namespace {

// The capture messages go to. Held while a message is recorded and while a
// capture comes or goes, so a thread that logs never sees one half made or
// half gone.
std::mutex HandlerLock;
TLogCapture* ActiveCapture = nullptr;

}  // namespace

TLogCapture::TLogCapture(const char* Category)
    : FCategory(QString::fromLatin1(Category))
{
    std::lock_guard lock(HandlerLock);
    // Under the lock, a message arriving right after the switch waits until FPrevious and
    // ActiveCapture are both set.
    FPrevious = qInstallMessageHandler(&TLogCapture::Handle);
    ActiveCapture = this;
}

TLogCapture::~TLogCapture()
{
    std::lock_guard lock(HandlerLock);
    qInstallMessageHandler(FPrevious);
    ActiveCapture = nullptr;
}

bool TLogCapture::Records(const char* Category) const
{
    if (!Category)
        return false;
    const QLatin1String category(Category);
    // "tolvane." takes "tolvane.media" but not "tolvane"; without the dot only the very same name
    // matches.
    return FCategory.endsWith(u'.') ? category.startsWith(FCategory) : category == FCategory;
}

void TLogCapture::Handle(QtMsgType Type, const QMessageLogContext& Context, const QString& Message)
{
    QtMessageHandler previous = nullptr;
    {
        std::lock_guard handler(HandlerLock);
        TLogCapture* capture = ActiveCapture;
        // A thread may enter just before the capture goes and get the lock only afterwards.
        if (!capture)
            return;
        if (capture->Records(Context.category)) {
            std::lock_guard lock(capture->FLock);
            capture->FEntries.push_back({Type, QString::fromLatin1(Context.category), Message});
        }
        previous = capture->FPrevious;
    }
    // Outside the lock: the handler before may log in turn.
    if (previous)
        previous(Type, Context, Message);
}

QStringList TLogCapture::Messages() const
{
    std::lock_guard lock(FLock);
    QStringList texts;
    for (const TEntry& entry : FEntries)
        texts.append(entry.Text);
    return texts;
}

QStringList TLogCapture::Lines() const
{
    std::lock_guard lock(FLock);
    QStringList lines;
    for (const TEntry& entry : FEntries)
        lines.append(entry.Category + QStringLiteral(": ") + entry.Text);
    return lines;
}

QStringList TLogCapture::Warnings() const
{
    std::lock_guard lock(FLock);
    QStringList texts;
    for (const TEntry& entry : FEntries) {
        // Listed one by one because Qt's values are not in order of severity: QtInfoMsg comes
        // last.
        if (entry.Type == QtWarningMsg || entry.Type == QtCriticalMsg || entry.Type == QtFatalMsg)
            texts.append(entry.Text);
    }
    return texts;
}

bool TLogCapture::AnyContains(const QStringList& Words) const
{
    // Messages() locks FLock itself, so it must not be held here. All words must be in the same
    // message.
    for (const QString& message : Messages()) {
        bool all = true;
        for (const QString& word : Words)
            all = all && message.contains(word, Qt::CaseInsensitive);
        if (all)
            return true;
    }
    return false;
}

void TLogCapture::Clear()
{
    std::lock_guard lock(FLock);
    FEntries.clear();
}
