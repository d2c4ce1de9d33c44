// HLS for the media player's core: the playlists and segments of a live
// HLS stream fetched by the player's own HTTP client, each bounded and
// cancellable, and their bytes fed into the pipeline in order (MPEG-TS
// segments to tsdemux, fMP4 ones after their initialisation segment to
// qtdemux). Nothing of GStreamer fetches anything.
#include "core/address_kind.h"
#include "core/hls_playlist.h"
#include "core/http_status_text.h"
#include "core/log_categories.h"
#include "core/playlist_reading.h"
#include "platform/http/http_body_text.h"
#include "platform/media/feed_taker.h"

#include <algorithm>

namespace {

// A segment of a few seconds of audio is well below this; a video variant's
// may be larger, and is taken if it must.
constexpr qint64 MaxSegmentBytes = qint64(16) * 1024 * 1024;
// Playlists nest once: a master playlist names media playlists.
constexpr int MaxPlaylistHops = 2;

struct TFetched {
    bool Ok = false;
    QByteArray Body;
    QString Reason;
};

TFetched Fetch(TNetHTTPRequest& Request, const QString& Address, qint64 MaxBytes, int WholeTimeoutMs)
{
    TFetched fetched;
    Request.MaxBodyBytes = MaxBytes;
    Request.WholeTransferTimeout = WholeTimeoutMs;
    try {
        const int status = Request.Get(Address, fetched.Body);
        if (status < 200 || status >= 300) {
            fetched.Reason = HttpStatusText(status) + QStringLiteral(" at ") + AddressForLog(Address);
            return fetched;
        }
        fetched.Ok = true;
    } catch (const ENetHTTPCancelled&) {
        throw;
    } catch (const ENetHTTPClientException& error) {
        fetched.Reason = WithPasswordsMasked(MessageForLog(error.Message(), Address));
    }
    return fetched;
}

}   // namespace

bool TMediaPlayer::TCore::WaitWhileCurrent(const TSessionPtr& Session, Clock::time_point Until)
{
    std::unique_lock lock(FLock);
    FChanged.wait_until(lock, Until, [&] { return FSession != Session || Session->Cancel->Cancelled(); });
    return FSession == Session && !Session->Cancel->Cancelled();
}

bool TMediaPlayer::TCore::FeedHls(const TSessionPtr& Session, const TResolvedStream& Stream, bool Reconnecting,
                                  TOpenReport& Report)
{
    const auto fail = [&](const QString& Why) {
        Report.Opened = false;
        Report.Failure = TStreamFailure::DoesNotPlay;
        Report.Reason = Why;
        if (!Report.Tried.empty()) {
            Report.Tried.back().Failure = Report.Failure;
            Report.Tried.back().Reason = Why;
        }
        qCInfo(LogMedia).noquote() << "The HLS stream" << AddressForLog(Stream.Address) << "gives no audio:" << Why;
        return false;
    };
    TNetHTTPRequest request(FHttp, Session->Cancel);
    QString address = Stream.Head.EffectiveURL.isEmpty() ? Stream.Address : Stream.Head.EffectiveURL;
    THlsPlaylist playlist =
        ReadHlsPlaylist(DecodeHTTPBody(Stream.FirstBytes, Stream.Head.ContentType), address);
    try {
        for (int hop = 0; playlist.Master && hop < MaxPlaylistHops; ++hop) {
            const QString media = HlsAudioAddress(playlist);
            if (media.isEmpty() || ClassifyAddress(media) != TAddressKind::Web)
                return fail(QStringLiteral("its master playlist names no audio to play"));
            const TFetched fetched = Fetch(request, media, MaxPlaylistBytes, 15000);
            if (!fetched.Ok)
                return fail(fetched.Reason);
            address = media;
            playlist = ReadHlsPlaylist(DecodeHTTPBody(fetched.Body, {}), address);
        }
        if (!playlist.Valid || playlist.Master || playlist.Segments.empty())
            return fail(QStringLiteral("its playlist lists no segments"));
        if (playlist.Encrypted)
            return fail(QStringLiteral("its segments are encrypted"));

        TFeedTaker taker(*this, Session, Reconnecting);
        bool begun = false;
        qint64 nextSequence = playlist.Segments[HlsStartIndex(playlist)].Sequence;
        QString pushedInit;
        while (true) {
            bool any = false;
            for (const THlsSegment& segment : playlist.Segments) {
                if (segment.Sequence < nextSequence)
                    continue;
                if (ClassifyAddress(segment.Address) != TAddressKind::Web)
                    return begun || fail(QStringLiteral("a segment is not an http or https address"));
                QByteArray bytes;
                if (!playlist.InitSegment.isEmpty() && playlist.InitSegment != pushedInit) {
                    const TFetched init = Fetch(request, playlist.InitSegment, MaxSegmentBytes, 30000);
                    if (!init.Ok)
                        return begun || fail(init.Reason);
                    bytes = init.Body;
                    pushedInit = playlist.InitSegment;
                }
                const TFetched fetched = Fetch(request, segment.Address, MaxSegmentBytes, 30000);
                if (!fetched.Ok)
                    return begun || fail(fetched.Reason);
                bytes += fetched.Body;
                nextSequence = segment.Sequence + 1;
                any = true;
                if (!begun) {
                    THTTPStreamHead head;
                    head.StatusCode = 200;
                    head.EffectiveURL = segment.Address;
                    if (!taker.Begin(segment.Address, head, bytes, Report))
                        return taker.Failure().isEmpty() ? false : fail(taker.Failure());
                    begun = true;
                } else if (!taker.Data(bytes.constData(), std::size_t(bytes.size()))) {
                    return true;
                }
            }
            if (playlist.Ended)
                return begun;
            // A live playlist grows by a segment every target duration; one
            // that did not grow is asked again sooner.
            const double target = std::clamp(playlist.TargetDuration, 1.0, 30.0);
            const auto wait = std::chrono::milliseconds(qint64((any ? target : target / 2) * 1000));
            if (!WaitWhileCurrent(Session, Clock::now() + wait))
                return begun;
            const TFetched fetched = Fetch(request, address, MaxPlaylistBytes, 15000);
            if (!fetched.Ok) {
                qCInfo(LogMedia).noquote() << "The HLS stream" << AddressForLog(address) << "broke off:" << fetched.Reason;
                return begun;
            }
            const THlsPlaylist next = ReadHlsPlaylist(DecodeHTTPBody(fetched.Body, {}), address);
            if (!next.Valid || next.Master || next.Encrypted)
                return begun;
            if (!next.Segments.empty() && next.Segments.back().Sequence + 1 < nextSequence)
                nextSequence = next.Segments.front().Sequence;   // the server started its numbering over
            playlist = next;
        }
    } catch (const ENetHTTPCancelled&) {
        return false;
    }
}
