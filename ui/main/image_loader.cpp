// The image loader: once the station is read, one background thread works
// through the pictures of the queued tiles and show blocks in queue order and
// moves the start-up bar on; its last step ends "Loading...". The downloads run
// a few at once a little ahead of the loader (the download service's
// picture prefetch, platform/http/picture_prefetch.h), each bounded
// in time, so a slow station delays the pictures, not the player.
//
// The loader thread takes the downloaded pictures only. Every copy into a
// bitmap the window paints, and every change to a control, runs in a step
// handed to the UI thread, which the loader waits for; so painting never
// overlaps a copy and the loader is never more than one step ahead of the window.
#include "ui/main/Unit1.h"

#include "core/address_kind.h"
#include "core/app_error.h"
#include "core/document_limits.h"
#include "core/log_categories.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <cmath>

#include <vector>

namespace {

// One run's copy of the queue, taken on the UI thread when the run starts.
struct TImageLoaderRun {
    // Read by the loader thread, never changed after the start.
    std::vector<QString> Addresses;
    // The targets' addresses, for the loader's own list: compared, never followed there.
    std::vector<TBitmap*> TargetAddresses;
    TBitmap* LogoAddress = nullptr;
    // For each entry, the most device pixels its picture is decoded to.
    std::vector<QSize> ShownAt;

    // UI thread only: the same bitmaps, guarded, for the copies, and where
    // each address first stands among them.
    std::vector<QPointer<TBitmap>> Targets;
    QHash<const TBitmap*, std::size_t> TargetPosition;
    QPointer<TBitmap> Logo;

    // A bitmap the loader's list named, if it still exists (UI thread).
    TBitmap* Alive(const TBitmap* Address) const
    {
        if (Address == Logo.data())
            return Logo;
        const auto position = TargetPosition.constFind(Address);
        if (position == TargetPosition.constEnd())
            return nullptr;
        return Targets[*position];
    }
};

// What the per-image step copies into its target: a decoded picture, or the
// picture of a bitmap that already holds it.
struct TPictureSource {
    QImage Picture;
    TBitmap* Bitmap = nullptr;
};

// The device pixels a shape paints its fill over: its size in its own units
// times every scale above it and the screen's pixel ratio. A target that is no
// shape's fill is bounded by the window instead.
QSize ShownPixelsOf(const TBitmap* Target, QSize WindowPixels, qreal PixelRatio)
{
    const auto* shape = Target ? qobject_cast<const TShape*>(Target->parent()) : nullptr;
    if (!shape)
        return WindowPixels;
    const QPointF scale = shape->AbsoluteScale();
    const QSize shown(int(std::ceil(shape->Width() * scale.x() * PixelRatio)),
                      int(std::ceil(shape->Height() * scale.y() * PixelRatio)));
    return shown.isEmpty() ? WindowPixels : shown.boundedTo(WindowPixels);
}

}   // namespace

void TForm1::ProcessImageList()
{
    auto run = std::make_shared<TImageLoaderRun>();
    for (int i = 0; i < ImageLoadQueue.Count(); ++i) {
        run->Addresses.push_back(ImageLoadQueue.Strings(i));
        run->TargetAddresses.push_back(ImageLoadQueue.Objects(i));
        run->Targets.emplace_back(ImageLoadQueue.Objects(i));
        if (!run->TargetPosition.contains(ImageLoadQueue.Objects(i)))
            run->TargetPosition.insert(ImageLoadQueue.Objects(i), std::size_t(i));
    }
    // Each picture is decoded at no more pixels than its target shows: a 5000 x
    // 5000 icon painted 60 x 60 on its tile keeps 60 x 60. The targets' sizes are fixed
    // once built (resizing the window moves tiles and blocks, it does not grow
    // their pictures). An address queued for several targets is decoded once,
    // at the largest of them, since the others receive a copy of it; and no
    // target is taken as larger than the window.
    const qreal ratio = devicePixelRatioF();
    const qreal side = std::max(width(), height()) * ratio;
    const QSize windowPixels(int(std::ceil(side)), int(std::ceil(side)));
    QHash<QString, QSize> largestShown;
    for (std::size_t i = 0; i < run->Addresses.size(); ++i) {
        run->ShownAt.push_back(ShownPixelsOf(run->TargetAddresses[i], windowPixels, ratio));
        QSize& largest = largestShown[run->Addresses[i].toCaseFolded()];
        largest = largest.expandedTo(run->ShownAt.back());
    }
    for (std::size_t i = 0; i < run->Addresses.size(); ++i)
        run->ShownAt[i] = largestShown.value(run->Addresses[i].toCaseFolded());
    run->LogoAddress = LogoImage->Bitmap();
    run->Logo = LogoImage->Bitmap();

    TPicturePrefetch::TSettings settings;
    settings.Connections = Options.PictureConnections;
    settings.MaxBodyBytes = DocumentLimits::Picture;
    settings.MaxTransferMs = Options.PictureTransferMs;

    Work.ImageLoaderThreads.Start([this, run, settings](TBackgroundThreads::TThread& thread) {
        // On the loader thread. Lookups by text ignore letter case and the
        // first match wins; the list's own lookup is a scan, which made a run
        // of thousands of pictures take time in their square, so the first
        // position of each text is kept beside it.
        TStringList<TBitmap> ImageLoaderImages;
        QHash<QString, int> firstPosition;
        const auto remember = [&](const QString& Text, TBitmap* Bitmap) {
            const int position = ImageLoaderImages.Add(Text, Bitmap);
            const QString key = Text.toCaseFolded();
            if (!firstPosition.contains(key))
                firstPosition.insert(key, position);
        };
        const auto lookUp = [&](const QString& Text) { return firstPosition.value(Text.toCaseFolded(), -1); };
        const int count = int(run->Addresses.size());
        const float ProgressStep = count > 0 ? 75.0f / float(count) : 0.0f;

        if (count > 0)
            remember(QStringLiteral("default"), run->LogoAddress);

        // Fetched ahead, a few at once: the first entry of each address. A
        // later entry with the same address is copied from it, or fetched in
        // its turn when the first one got no picture, as one at a time would.
        std::vector<TPicturePrefetch::TEntry> entries;
        std::vector<int> ahead;
        QSet<QString> planned{QStringLiteral("default")};
        for (int index = 0; index < count; ++index) {
            const QString& address = run->Addresses[std::size_t(index)];
            entries.push_back({address, run->ShownAt[std::size_t(index)]});
            const QString key = address.toCaseFolded();
            if (!planned.contains(key)) {
                planned.insert(key);
                ahead.push_back(index);
            }
        }
        const std::unique_ptr<TPicturePrefetch> prefetch =
            NetHTTPRequest1.PrefetchPictures(thread.Cancellation(), std::move(entries), std::move(ahead), settings);
        TPicturePrefetch& downloads = *prefetch;

        for (int index = 0; index < count && !thread.Cancelled(); ++index) {
            const QString& address = run->Addresses[std::size_t(index)];
            TPictureSource source;
            bool downloaded = false;
            const int known = lookUp(address);
            if (known >= 0) {
                // "default", or an address an earlier entry has fetched.
                source.Bitmap = ImageLoaderImages.Objects(known);
            } else {
                TPictureDownload download = downloads.Take(index);
                switch (download.Outcome) {
                case TPictureDownload::TOutcome::Picture:
                    source.Picture = std::move(download.Picture);
                    downloaded = true;
                    break;
                case TPictureDownload::TOutcome::Status:
                    qCWarning(LogImages).noquote() << "The picture" << AddressForLog(address)
                                                   << "answered HTTP status" << download.Status
                                                   << "- showing the logo";
                    // Not remembered: a later entry with this address asks again.
                    source.Bitmap = run->LogoAddress;
                    break;
                case TPictureDownload::TOutcome::TooLong:
                    // A station that sends too slowly holds neither the loading
                    // screen nor the first now-playing line: as for a picture it
                    // does not have, the logo stands in.
                    qCWarning(LogImages).noquote() << MessageForLog(download.Error, address) << "- showing the logo";
                    source.Bitmap = run->LogoAddress;
                    break;
                case TPictureDownload::TOutcome::Failed:
                    // No connection, a time-out, bytes that are no picture of the
                    // formats read (an SVG drawing, an error page): the target
                    // keeps what it shows and the bar does not move for it.
                    qCWarning(LogImages).noquote() << "No picture from" << AddressForLog(address) << "-"
                                                   << MessageForLog(download.Error, address);
                    continue;
                case TPictureDownload::TOutcome::Cancelled:
                    return;   // the window is going
                }
            }

            // The copy and the bar's share, on the UI thread. A target that has
            // gone meanwhile counts as a failed copy.
            auto copied = std::make_shared<bool>(false);
            const bool ran = thread.HandOver([this, run, index, source, copied, ProgressStep] {
                TBitmap* target = run->Targets[std::size_t(index)];
                if (!target)
                    return;
                if (source.Bitmap) {
                    TBitmap* from = run->Alive(source.Bitmap);
                    if (!from)
                        return;
                    target->Assign(*from);
                } else {
                    target->Assign(source.Picture);
                }
                *copied = true;
                Loading.AdvanceBar(ProgressStep);
            });
            if (!ran)
                return;   // the window is going
            if (downloaded && *copied)
                remember(address, run->TargetAddresses[std::size_t(index)]);
        }

        thread.HandOver([this, &ImageLoaderImages] {
            ImageLoaderImages.Clear();
            ImageLoadQueue.Clear();
            // The bar is the loading message's child and goes with it; the fade-out
            // and the menu's slide-in follow the visibility.
            Loading.Finish();
            MenuPage->SetVisible(true);
            Loading.SetBar(100);
            FormResize(nullptr);
            MetaDataTimerTimer(nullptr);
        });
    });
}
