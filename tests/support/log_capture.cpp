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

void TLogCapture::Handle(QtMsgType Type, const QMessageLogContext& Context, const QString& Message)
{
    TLogCapture* capture = ActiveCapture.load();
    if (!capture)
        return;
    if (Context.category && capture->FCategory == QLatin1String(Context.category)) {
        std::lock_guard lock(capture->FLock);
        capture->FMessages.append(Message);
    }
    if (capture->FPrevious)
        capture->FPrevious(Type, Context, Message);
}

QStringList TLogCapture::Messages() const
{
    std::lock_guard lock(FLock);
    return FMessages;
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
