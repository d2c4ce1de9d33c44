// Documents fetched off the UI thread: a background thread makes the GETs and
// hands their outcomes back in one step, which the UI thread runs when it gets
// to it. The window never waits on the network; whoever started the fetch
// applies the outcome in its step, in the order the window's rules give.
#include "ui/main/Unit1.h"

TCancelToken TForm1::FetchTexts(TBackgroundThreads& Threads, const QStringList& URLs, qint64 MaxBytes,
                                TApplyFetched Apply, int WholeTimeoutMs)
{
    return Threads.Start([this, URLs, MaxBytes, WholeTimeoutMs,
                          apply = std::move(Apply)](TBackgroundThreads::TThread& thread) {
        // On the fetch thread: its own request on the window's client (the same
        // user agent, time-outs and cookies), ended at once by a cancel.
        TNetHTTPRequest request(NetHTTPClient1, thread.Cancellation());
        std::vector<TFetchedText> outcomes;
        try {
            for (const QString& url : URLs)
                outcomes.push_back(FetchText(request, url, {MaxBytes, WholeTimeoutMs}));
        } catch (const ENetHTTPCancelled&) {
            return;   // nobody waits for these outcomes any more
        }
        thread.HandOver([apply, outcomes = std::move(outcomes)] { apply(outcomes); });
    });
}
