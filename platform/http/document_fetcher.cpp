/*
 * Fetches texts and pictures either on a background thread or directly on the calling one.
 * FetchTexts and FetchPicture start a run with a request of its own, bound to that run's
 * cancellation, and hand the result over to a callback. The two Now methods block their caller and
 * share one request that is kept between calls.
 */
#include "platform/http/document_fetcher.h"

#include <utility>

TDocumentFetcher::TDocumentFetcher(TNetHTTPClient& Client) : FClient(Client) {}

TDocumentFetcher::~TDocumentFetcher() = default;

// The URLs are fetched one after another, and Arrived gets one outcome for each, in the order of
// URLs. The returned token comes from Runs.Start and belongs to this run.
TCancelToken TDocumentFetcher::FetchTexts(TBackgroundThreads& Runs, const QStringList& URLs, const TFetchBounds& Bounds,
                                          TTextsArrived Arrived) const
{
    // The run captures the client by reference and not the fetcher, so the client must outlive the
    // run. URLs and Bounds are copied, as the caller's may be gone by the time the thread reads
    // them.
    return Runs.Start(
        [&client = FClient, URLs, Bounds, arrived = std::move(Arrived)](TBackgroundThreads::TThread& thread) {
            // On the fetch thread: a request of its own on the service's client,
            // ended at once by a cancel.
            TNetHTTPRequest request(client, thread.Cancellation());
            std::vector<TFetchedText> outcomes;
            // A cancel leaves the loop as an exception, so texts already fetched are dropped with
            // the rest and Arrived is not called.
            try {
                for (const QString& url : URLs)
                    outcomes.push_back(FetchText(request, url, Bounds));
            } catch (const ENetHTTPCancelled&) {
                return;   // nobody waits for these outcomes any more
            }
            thread.HandOver([arrived, outcomes = std::move(outcomes)] { arrived(outcomes); });
        });
}

TCancelToken TDocumentFetcher::FetchPicture(TBackgroundThreads& Runs, const QString& URL, const TPictureBounds& Bounds,
                                            TPictureArrived Arrived) const
{
    return Runs.Start(
        [&client = FClient, URL, Bounds, arrived = std::move(Arrived)](TBackgroundThreads::TThread& thread) {
            // On the fetch thread: download and decode, nothing the window paints.
            TNetHTTPRequest request(client, thread.Cancellation());
            const TPictureDownload download = DownloadPicture(request, URL, Bounds);
            // Here a cancel shows in the outcome instead of an exception. Any other outcome is
            // handed over, so the callback has to look at Outcome itself.
            if (download.Outcome == TPictureDownload::TOutcome::Cancelled)
                return;
            thread.HandOver([arrived, download] { arrived(download); });
        });
}

std::unique_ptr<TPicturePrefetch> TDocumentFetcher::PrefetchPictures(TCancelToken Cancellation,
                                                                     std::vector<TPicturePrefetch::TEntry> Entries,
                                                                     std::vector<int> Ahead,
                                                                     const TPicturePrefetch::TSettings& Settings) const
{
    // The caller owns the prefetch; the fetcher keeps no pointer to it.
    return std::make_unique<TPicturePrefetch>(FClient, std::move(Cancellation), std::move(Entries), std::move(Ahead),
                                              Settings);
}

TNetHTTPRequest& TDocumentFetcher::InLineRequest()
{
    // The request is created at first use and then reused. It is given no cancellation token,
    // unlike those of the background runs, and no lock guards it, so the Now methods must not run
    // on two threads at once.
    if (!FInLine)
        FInLine = std::make_unique<TNetHTTPRequest>(FClient);
    return *FInLine;
}

TFetchedText TDocumentFetcher::FetchTextNow(const QString& URL, const TFetchBounds& Bounds)
{
    return FetchText(InLineRequest(), URL, Bounds);
}

TPictureDownload TDocumentFetcher::FetchPictureNow(const QString& URL, const TPictureBounds& Bounds)
{
    return DownloadPicture(InLineRequest(), URL, Bounds);
}
