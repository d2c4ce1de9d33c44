#include "platform/http/picture_prefetch.h"

#include "platform/http/net_http_client.h"

#include <algorithm>
#include <new>

TPicturePrefetch::TPicturePrefetch(TNetHTTPClient& Client, TCancelToken Cancellation, std::vector<TEntry> Entries,
                                   std::vector<int> Ahead, const TSettings& Settings)
    : FCancellation(std::move(Cancellation)),
      FEntries(std::move(Entries)),
      FAhead(std::move(Ahead)),
      FSettings(Settings),
      FFetchedAhead(FEntries.size(), false)
{
    if (!FCancellation)
        FCancellation = std::make_shared<TCancellation>();
    for (const int position : FAhead)
        FFetchedAhead[std::size_t(position)] = true;
    // On the loader thread: a request object serves one thread, and each keeps
    // its own connection to the station between its pictures.
    const int connections = std::max(1, FSettings.Connections);
    for (int i = 0; i < connections; ++i) {
        auto request = std::make_unique<TNetHTTPRequest>(Client, FCancellation);
        request->MaxBodyBytes = FSettings.MaxBodyBytes;
        request->WholeTransferTimeout = FSettings.MaxTransferMs;
        FRequests.push_back(std::move(request));
    }
    // A cancel wakes whoever waits here (the loader in Take, idle fetchers).
    FWakeOnCancel = std::make_unique<TCancellation::TRegistration>(*FCancellation, [this] {
        std::lock_guard lock(FLock);
        FChanged.notify_all();
    });
    try {
        for (const auto& request : FRequests)
            FFetchers.emplace_back([this, &request = *request] { Fetch(request); });
    } catch (...) {
        StopFetchers();
        throw;
    }
}

TPicturePrefetch::~TPicturePrefetch()
{
    StopFetchers();
}

void TPicturePrefetch::StopFetchers()
{
    {
        std::lock_guard lock(FLock);
        FStopping = true;
    }
    FChanged.notify_all();
    for (std::thread& fetcher : FFetchers)
        fetcher.join();
    FFetchers.clear();
    FWakeOnCancel.reset();
}

bool TPicturePrefetch::MayFetchLocked() const
{
    if (!FAsked.empty())
        return true;
    if (FNextAhead >= FAhead.size())
        return false;
    // At most LookAhead downloads from the loader's entry on, however far
    // apart in the queue they lie: the pictures waiting to be applied are few.
    const auto waiting = std::lower_bound(FAhead.begin(), FAhead.end(), FReached);
    return FNextAhead < std::size_t(waiting - FAhead.begin()) + std::size_t(std::max(1, FSettings.LookAhead));
}

void TPicturePrefetch::Fetch(TNetHTTPRequest& Request)
{
    // On a fetcher thread.
    for (;;) {
        int position = 0;
        {
            std::unique_lock lock(FLock);
            FChanged.wait(lock, [this] { return FStopping || FCancellation->Cancelled() || MayFetchLocked(); });
            if (FStopping || FCancellation->Cancelled())
                return;
            // What the loader waits for comes before what it will need later.
            if (!FAsked.empty()) {
                position = FAsked.front();
                FAsked.pop_front();
            } else {
                position = FAhead[FNextAhead++];
            }
        }
        const TEntry& entry = FEntries[std::size_t(position)];
        TPictureDownload download =
            DownloadPicture(Request, entry.Address, {FSettings.MaxBodyBytes, FSettings.MaxTransferMs, entry.ShownAt});
        {
            std::lock_guard lock(FLock);
            FDone[position] = std::move(download);
        }
        FChanged.notify_all();
    }
}

TPictureDownload TPicturePrefetch::Take(int Position)
{
    std::unique_lock lock(FLock);
    FReached = std::max(FReached, Position);
    if (!FFetchedAhead[std::size_t(Position)] && !FDone.contains(Position) &&
        std::find(FAsked.begin(), FAsked.end(), Position) == FAsked.end())
        FAsked.push_back(Position);
    FChanged.notify_all();
    FChanged.wait(lock, [&] { return FDone.contains(Position) || FCancellation->Cancelled(); });
    const auto done = FDone.find(Position);
    if (done == FDone.end()) {
        TPictureDownload cancelled;
        cancelled.Outcome = TPictureDownload::TOutcome::Cancelled;
        return cancelled;
    }
    TPictureDownload download = std::move(done->second);
    FDone.erase(done);
    return download;
}
