// Documents fetched off the UI thread: a background thread makes the GETs and
// hands their outcomes back in one step, which the UI thread runs when it gets
// to it. The window never waits on the network; whoever started the fetch
// applies the outcome in its step, in the order the window's rules give.
#include "ui/main/Unit1.h"

#include "core/address_kind.h"

#include "core/log_categories.h"

TCancelToken TForm1::FetchTexts(TBackgroundThreads& Threads, const QStringList& URLs, qint64 MaxBytes,
                                TApplyFetched Apply, int WholeTimeoutMs)
{
    return Threads.Start([this, URLs, MaxBytes, WholeTimeoutMs,
                          apply = std::move(Apply)](TBackgroundThreads::TThread& thread) {
        // On the fetch thread: its own request on the window's client (the same
        // user agent, time-outs and cookies), ended at once by a cancel.
        TNetHTTPRequest request(NetHTTPClient1, thread.Cancellation());
        request.MaxBodyBytes = MaxBytes;
        request.WholeTransferTimeout = WholeTimeoutMs;
        std::vector<TFetchedText> outcomes;
        for (const QString& url : URLs) {
            TFetchedText outcome;
            outcome.URL = url;
            try {
                // The status code is not examined: whatever body arrives is read.
                outcome.Text = request.Get(url).ContentAsString;
                outcome.Received = true;
            } catch (const ENetHTTPCancelled&) {
                return;   // nobody waits for this outcome any more
            } catch (const std::exception& error) {
                outcome.Error = MessageOf(error);
                qCInfo(LogHttp).noquote() << "Fetch failed:" << MessageForLog(outcome.Error, url);
            }
            outcomes.push_back(std::move(outcome));
        }
        thread.HandOver([apply, outcomes = std::move(outcomes)] { apply(outcomes); });
    });
}
