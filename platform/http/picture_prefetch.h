#pragma once

// The image loader's downloads, made a little ahead of their turn on a few
// connections at once: one slow picture no longer holds up every picture after
// it. Each picture is fetched and decoded on a fetcher thread; the loader takes
// the outcomes strictly in queue order and applies them itself, so the window
// sees the same steps, in the same order, as with one download at a time.
//
// Which entries are fetched ahead is the loader's choice (the first entry of
// each address); any other entry the loader takes is fetched when it is asked
// for, before the entries still waiting ahead. Every fetcher uses the run's
// cancellation token: a cancel ends their transfers and every wait at once.
// The fetcher threads end with this object.

#include "core/cancellation.h"
#include "platform/http/picture_download.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TPicturePrefetch {
public:
    struct TSettings {
        int Connections = 4;           // fetcher threads, each with its own connection
        int LookAhead = 32;            // downloads from the loader's entry on, at most
        qint64 MaxBodyBytes = 0;       // the largest picture
        int MaxTransferMs = 15000;     // one picture's whole transfer
    };
    struct TEntry {
        QString Address;
        QSize ShownAt;                 // the most pixels it is decoded to
    };

    // Entries: the whole queue, by position. Ahead: the positions to fetch
    // ahead, in queue order. Starts the fetchers at once. Throws when the
    // connections cannot be set up.
    TPicturePrefetch(TNetHTTPClient& Client, TCancelToken Cancellation, std::vector<TEntry> Entries,
                     std::vector<int> Ahead, const TSettings& Settings);
    // Stops the fetchers and waits for them; a transfer under way ends only
    // with its run's cancel or its own bounds.
    ~TPicturePrefetch();
    TPicturePrefetch(const TPicturePrefetch&) = delete;
    TPicturePrefetch& operator=(const TPicturePrefetch&) = delete;

    // The download of entry Position, waiting for it. The loader has reached
    // Position: the fetchers may now look ahead of it.
    TPictureDownload Take(int Position);

private:
    void StopFetchers();
    void Fetch(TNetHTTPRequest& Request);
    bool MayFetchLocked() const;

    TCancelToken FCancellation;
    const std::vector<TEntry> FEntries;
    const std::vector<int> FAhead;
    const TSettings FSettings;
    std::vector<bool> FFetchedAhead;   // by position

    std::mutex FLock;
    std::condition_variable FChanged;
    std::size_t FNextAhead = 0;        // the next of FAhead to fetch
    int FReached = 0;                  // the entry the loader is at
    std::deque<int> FAsked;            // entries the loader waits for that were not fetched ahead
    std::map<int, TPictureDownload> FDone;
    bool FStopping = false;

    std::vector<std::unique_ptr<TNetHTTPRequest>> FRequests;
    std::unique_ptr<TCancellation::TRegistration> FWakeOnCancel;
    std::vector<std::thread> FFetchers;   // last: started when everything else exists
};
