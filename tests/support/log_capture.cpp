#include "tests/support/log_capture.h"

#include <atomic>

namespace {
std::atomic<TLogCapture*> ActiveCapture{nullptr};
}

TLogCapture::TLogCapture(const char* Category)
    : FCategory(QString::fromLatin1(Category))
{
    ActiveCapture = this;
    FPrevious = qInstallMessageHandler(&TLogCapture::Handle);
}

TLogCapture::~TLogCapture()
{
    qInstallMessageHandler(FPrevious);
    ActiveCapture = nullptr;
}

bool TLogCapture::Records(const char* Category) const
{
    if (!Category)
        return false;
    const QLatin1String category(Category);
    return FCategory.endsWith(u'.') ? category.startsWith(FCategory) : category == FCategory;
}

void TLogCapture::Handle(QtMsgType Type, const QMessageLogContext& Context, const QString& Message)
{
    TLogCapture* capture = ActiveCapture.load();
    if (!capture)
        return;
    if (capture->Records(Context.category)) {
        std::lock_guard lock(capture->FLock);
        capture->FEntries.push_back({Type, QString::fromLatin1(Context.category), Message});
    }
    if (capture->FPrevious)
        capture->FPrevious(Type, Context, Message);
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
        if (entry.Type == QtWarningMsg || entry.Type == QtCriticalMsg || entry.Type == QtFatalMsg)
            texts.append(entry.Text);
    }
    return texts;
}

bool TLogCapture::AnyContains(const QStringList& Words) const
{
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
