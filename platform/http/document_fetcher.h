#pragma once

// The player's one download service: "fetch these addresses off the UI
// thread, bounded and cancellable, and hand me the outcomes on the UI thread".
// The window fetches every station document, the now-playing poll, the On Now
// picture and the image loader's pictures through it, and the station check
// fetches in line through the same calls, so both meet the same client (its
// User-Agent, time-outs, cookies, trusted authorities), the same bounds and
// the same outcomes.
//
// A fetch runs on a thread of the set its caller names (the caller waits for
// and cancels its own sets: the reload's documents, the polls, the pictures)
// with a request of its own on the service's client, and its outcome is
// handed to the thread that owns the set. Cancelling the returned token (or
// the set) ends the transfer at once and drops the outcome. Every fetch is
// bounded: by the client's connect and response time-outs, by its body limit
// and by its whole-transfer bound.
//
// The service keeps no thread of its own; it must outlive the sets it fetches on.

#include "platform/http/fetched_document.h"
#include "platform/http/picture_download.h"
#include "platform/http/picture_prefetch.h"
#include "platform/threads/background_threads.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TDocumentFetcher {
public:
    explicit TDocumentFetcher(TNetHTTPClient& Client);
    ~TDocumentFetcher();
    TDocumentFetcher(const TDocumentFetcher&) = delete;
    TDocumentFetcher& operator=(const TDocumentFetcher&) = delete;

    TNetHTTPClient& Client() const { return FClient; }

    // ---- Off the calling thread, outcomes handed back to it ----
    using TTextsArrived = std::function<void(const std::vector<TFetchedText>& Outcomes)>;
    // Fetches URLs one after another, each within Bounds, and runs Arrived with
    // their outcomes in the same order; a failed transfer is an outcome with
    // its error, as FetchText gives it.
    TCancelToken FetchTexts(TBackgroundThreads& Runs, const QStringList& URLs, const TFetchBounds& Bounds,
                            TTextsArrived Arrived) const;
    using TPictureArrived = std::function<void(const TPictureDownload& Outcome)>;
    // Fetches and decodes one picture (decoded off the calling thread too).
    TCancelToken FetchPicture(TBackgroundThreads& Runs, const QString& URL, const TPictureBounds& Bounds,
                              TPictureArrived Arrived) const;

    // ---- For a run on a thread of its own: the image loader ----
    // Its pictures fetched a few at once a little ahead of its turn, each on
    // a connection of its own (picture_prefetch.h). Throws when the
    // connections cannot be set up.
    std::unique_ptr<TPicturePrefetch> PrefetchPictures(TCancelToken Cancellation,
                                                       std::vector<TPicturePrefetch::TEntry> Entries,
                                                       std::vector<int> Ahead,
                                                       const TPicturePrefetch::TSettings& Settings) const;

    // ---- In line, on the calling thread (a tool without a window) ----
    // One request of the service's, kept between calls for its connection.
    // Never from two threads at once.
    TFetchedText FetchTextNow(const QString& URL, const TFetchBounds& Bounds);
    TPictureDownload FetchPictureNow(const QString& URL, const TPictureBounds& Bounds);

private:
    TNetHTTPRequest& InLineRequest();

    TNetHTTPClient& FClient;
    std::unique_ptr<TNetHTTPRequest> FInLine;
};
