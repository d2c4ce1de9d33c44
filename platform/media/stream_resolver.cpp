/*
 * Walks from one address to the first audio behind it, depth first through any playlists. Resolve
 * keeps the state of the walk in a TVisit and calls Visit, which asks for one address and calls
 * itself for a playlist's entries. TAnswerProbe receives each answer, decides what it is and hands
 * audio to the taker while the request is still running. Visit then sorts the outcome: false lets
 * the caller go on with its next entry, true stops the walk, with audio or with a playlist loop.
 * Resolve sums up the report at the end.
 */
#include "platform/media/stream_resolver.h"

#include "core/address_kind.h"
#include "core/http_status_text.h"
#include "core/log_categories.h"
#include "core/playlist_reading.h"
#include "platform/http/http_body_text.h"

#include <QUrl>

#include <algorithm>
#include <functional>

namespace {

// The same place however it was written: host in lower case, dot segments gone.
QString PlaceOf(const QString& Address)
{
    // A key for comparing only; the request goes to the address as written. "/a/../live" and
    // "/live" on one host give the same key, while "/Live" stays another place because the case of
    // a path counts.
    return QUrl(Address, QUrl::TolerantMode).adjusted(QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded);
}

// Both time limits count as timed out, and a body over the client's size limit as not audio. A
// cancel has no kind of its own here: Visit lets its exception through, so it doesn't become an
// address's failure.
TStreamFailure FailureOf(THTTPFailure Failure)
{
    switch (Failure) {
    case THTTPFailure::NotWebAddress: return TStreamFailure::NotWebAddress;
    case THTTPFailure::HostNotFound: return TStreamFailure::HostNotFound;
    case THTTPFailure::Refused: return TStreamFailure::Refused;
    case THTTPFailure::Reset: return TStreamFailure::Reset;
    case THTTPFailure::TimedOut:
    case THTTPFailure::TransferTooLong: return TStreamFailure::TimedOut;
    case THTTPFailure::Tls: return TStreamFailure::Tls;
    case THTTPFailure::TooManyRedirects: return TStreamFailure::TooManyRedirects;
    case THTTPFailure::TooLarge: return TStreamFailure::NotAudio;
    case THTTPFailure::Cancelled:
    case THTTPFailure::Other: break;
    }
    return TStreamFailure::Other;
}

// Reads an answer's head and as much of its body as deciding needs: the
// first bytes of audio, a playlist whole.
class TAnswerProbe : public THTTPStreamReceiver {
public:
    TAnswerProbe(const QString& Address, TAudioTaker* Taker, std::function<TOpenReport(const TAnswerProbe&)> Report)
        : FAddress(Address), FTaker(Taker), FReport(std::move(Report))
    {
    }
    // False for a status outside 200 to 299 declines the body. The head is kept first, so that
    // Visit can still report the status and its reason.
    bool Head(const THTTPStreamHead& Head) override
    {
        Answer = Head;
        return Head.StatusCode >= 200 && Head.StatusCode < 300;
    }
    bool Data(const char* Bytes, std::size_t Size) override
    {
        // Once the taker has accepted, blocks go past Body, which would otherwise grow for as long
        // as the stream plays.
        if (Taking)
            return FTaker->Data(Bytes, Size);
        // One byte over the limit is enough for the size check below to notice, so a huge block
        // isn't copied whole.
        Body.append(Bytes, qsizetype(std::min<std::size_t>(Size, MaxPlaylistBytes + 1)));
        // The judgement is made once, on the first block that brings Body to StreamSniffBytes;
        // until then every block just asks for more.
        if (!Decided && Body.size() >= StreamSniffBytes) {
            Decided = true;
            Content = ClassifyStreamContent(Answer.ContentType, Body);
        }
        if (!Decided)
            return true;
        // A playlist (or an HLS stream's playlist) is read to its end; audio
        // has said what it is.
        if (!IsPlaylist(Content) && Content != TStreamContent::Hls)
            return Take();
        if (Body.size() > MaxPlaylistBytes) {
            TooLarge = true;
            return false;
        }
        return true;
    }
    // After the transfer: an answer shorter than the sniff is judged whole.
    void Finish()
    {
        // A short playlist may end before Data has enough to judge, so without this Content would
        // still say NotAudio. Short audio is offered to the taker here too, although its transfer
        // is already over.
        if (!Decided) {
            Content = ClassifyStreamContent(Answer.ContentType, Body);
            Decided = true;
            if (Content == TStreamContent::Audio)
                Take();
        }
    }
    // The audio goes on to the taker, first bytes first.
    bool Take()
    {
        // Without a taker the first bytes are all that is wanted, and false ends the transfer. The
        // second test keeps Begin to one call, even when it refused the audio.
        if (!FTaker || Taken)
            return false;
        Taken = true;
        Taking = FTaker->Begin(FAddress, Answer, Body, FReport(*this));
        return Taking;
    }
    // Taken says the audio was offered and stays true if Begin refuses; Taking says the taker
    // wants the blocks that follow. Visit looks at Taken to tell a drop after audio was found from
    // an address that failed.
    bool Taken = false;
    bool Taking = false;

    THTTPStreamHead Answer;
    QByteArray Body;
    bool Decided = false;
    bool TooLarge = false;
    TStreamContent Content = TStreamContent::NotAudio;

private:
    QString FAddress;
    TAudioTaker* FTaker;
    std::function<TOpenReport(const TAnswerProbe&)> FReport;
};

}   // namespace

// HttpStatus, PlaylistLoop and Other have no words of their own: they return Detail as it is, so a
// caller that passes none gets an empty text.
QString StreamFailureText(TStreamFailure Failure, const QString& Detail)
{
    switch (Failure) {
    case TStreamFailure::None: return {};
    case TStreamFailure::NotWebAddress: return QStringLiteral("not an http or https address");
    case TStreamFailure::HttpStatus: return Detail;
    case TStreamFailure::HostNotFound: return QStringLiteral("the server's name was not found");
    case TStreamFailure::Refused: return QStringLiteral("connection refused");
    case TStreamFailure::Reset: return QStringLiteral("connection reset before an answer");
    case TStreamFailure::TimedOut: return QStringLiteral("timed out");
    case TStreamFailure::Tls: return Detail.isEmpty() ? QStringLiteral("the certificate was refused") : Detail;
    case TStreamFailure::TooManyRedirects: return QStringLiteral("too many redirects");
    case TStreamFailure::NotAudio: return Detail.isEmpty() ? QStringLiteral("not audio") : Detail;
    case TStreamFailure::EmptyPlaylist: return QStringLiteral("a playlist without entries");
    case TStreamFailure::PlaylistLoop: return Detail;
    case TStreamFailure::TooDeep:
        return QStringLiteral("playlists nested deeper than %1").arg(TStreamResolver::MaxPlaylistDepth);
    case TStreamFailure::AlreadyTried: return QStringLiteral("already tried in this open");
    case TStreamFailure::DoesNotPlay: return Detail.isEmpty() ? QStringLiteral("does not play") : Detail;
    case TStreamFailure::Other: return Detail;
    }
    return Detail;
}

// The state of one Resolve, passed by reference through the nested Visits, so that the limits and
// the report hold for the whole walk and not for one playlist.
struct TStreamResolver::TVisit {
    Clock::time_point Deadline;
    TResolvedStream Result;
    // Every place asked for in this resolve, and the playlists being read
    // right now (the path from the address opened down to this entry).
    QSet<QString> Asked;
    // One set for each playlist being read, holding the place asked for and, after a redirect, the
    // place that answered.
    QList<QSet<QString>> Ancestors;
    int Requests = 0;
};

TStreamResolver::TStreamResolver(TNetHTTPClient& Client, TCancelToken Cancellation)
    : FClient(Client), FCancellation(std::move(Cancellation))
{
}

TResolvedStream TStreamResolver::Resolve(const QString& Address, Clock::time_point Deadline, TAudioTaker* Taker)
{
    FTaker = Taker;
    TVisit walk;
    walk.Deadline = Deadline;
    walk.Result.Report.Address = Address;
    Visit(Address, 0, walk);
    TOpenReport& report = walk.Result.Report;
    report.Opened = walk.Result.Found;
    if (!walk.Result.Found && report.Failure == TStreamFailure::None) {
        // The open's reason is the last address's, as the listener's last try.
        for (auto tried = report.Tried.rbegin(); tried != report.Tried.rend(); ++tried) {
            // An entry that repeats an earlier one says nothing new: if the last real failure was
            // a 404 and the same address follows again, the 404 is still the reason given.
            if (tried->Failure != TStreamFailure::None && tried->Failure != TStreamFailure::AlreadyTried) {
                report.Failure = tried->Failure;
                report.Reason = tried->Reason;
                break;
            }
        }
        if (report.Failure == TStreamFailure::None) {
            report.Failure = TStreamFailure::NotAudio;
            report.Reason = QStringLiteral("no entry gave audio");
        }
    }
    // Result is a member of walk, so a plain return would copy it with its bytes and report.
    return std::move(walk.Result);
}

// Adds this address to the report before any entry below it, so Tried reads in the order of the
// walk. The checks ahead of the request cost no network traffic and don't count towards
// MaxAddresses.
bool TStreamResolver::Visit(const QString& Address, int Depth, TVisit& Walk)
{
    TOpenReport& report = Walk.Result.Report;
    TTriedAddress tried;
    tried.Address = Address;
    tried.Depth = Depth;
    const auto fail = [&](TStreamFailure Failure, const QString& Detail = {}) {
        tried.Failure = Failure;
        tried.Reason = StreamFailureText(Failure, Detail);
        qCInfo(LogMedia).noquote() << "The stream address" << AddressForLog(Address) << "gives no audio:"
                                   << WithPasswordsMasked(tried.Reason);
        report.Tried.push_back(tried);
        return false;
    };

    if (ClassifyAddress(Address) != TAddressKind::Web)
        return fail(TStreamFailure::NotWebAddress);
    const QString place = PlaceOf(Address);
    // Must come before the test of Asked: an ancestor is in that set too, and the loop would pass
    // for a mere repeat and the walk would go on. True is returned although nothing was found, and
    // the failure set here is the one Resolve keeps.
    for (const QSet<QString>& ancestor : Walk.Ancestors) {
        if (ancestor.contains(place)) {
            fail(TStreamFailure::PlaylistLoop,
                 QStringLiteral("the playlist leads back to itself (%1)").arg(AddressForLog(Address)));
            report.Failure = TStreamFailure::PlaylistLoop;
            report.Reason = report.Tried.back().Reason;
            return true;
        }
    }
    if (Walk.Asked.contains(place))
        return fail(TStreamFailure::AlreadyTried);
    // The twentieth request still goes out and the next is refused. Redirects followed inside a
    // request aren't counted here.
    if (Walk.Requests >= MaxAddresses)
        return fail(TStreamFailure::Other, QStringLiteral("more than %1 addresses in one open").arg(MaxAddresses));
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(Walk.Deadline - Clock::now()).count();
    if (left <= 0)
        return fail(TStreamFailure::TimedOut);
    Walk.Asked.insert(place);
    ++Walk.Requests;

    TNetHTTPRequest request(FClient, FCancellation);
    // What the resolve met so far, with this address as its answer says.
    const auto reportSoFar = [&](const TAnswerProbe& Probe) {
        // A copy, because this address enters the real report only after its transfer, which for
        // audio may be long after the taker needs to know.
        TOpenReport soFar = report;
        TTriedAddress self = tried;
        self.StatusCode = Probe.Answer.StatusCode;
        self.ContentType = QString::fromLatin1(Probe.Answer.ContentType);
        if (Probe.Answer.Redirects > 0)
            self.RedirectedTo = Probe.Answer.EffectiveURL;
        soFar.Tried.push_back(self);
        soFar.Opened = true;
        return soFar;
    };
    TAnswerProbe probe(Address, FTaker, reportSoFar);
    // Audio that goes on to a taker is endless: only what comes before it is
    // bounded here (the taker's owner bounds the rest).
    const int wholeTimeout = FTaker ? 0 : int(std::min<qint64>(left, TNetHTTPRequest::MaxWholeTransferTimeout));
    try {
        request.Stream(Address, probe, wholeTimeout);
    } catch (const ENetHTTPCancelled&) {
        // A cancel leaves through all the nested Visits and out of Resolve; the walk's state is
        // dropped with it.
        throw;
    } catch (const ENetHTTPClientException& error) {
        if (!probe.Taken)
            return fail(FailureOf(error.Failure()), WithPasswordsMasked(MessageForLog(error.Message(), Address)));
        // The audio was found and played until the transfer failed: a drop,
        // which the taker's owner sees; the resolve found what it looked for.
        qCInfo(LogMedia).noquote() << "The stream" << AddressForLog(Address) << "broke off:"
                                   << WithPasswordsMasked(MessageForLog(error.Message(), Address));
    }
    probe.Finish();
    tried.StatusCode = probe.Answer.StatusCode;
    tried.ContentType = QString::fromLatin1(probe.Answer.ContentType);
    if (probe.Answer.Redirects > 0 && !probe.Answer.EffectiveURL.isEmpty()) {
        tried.RedirectedTo = probe.Answer.EffectiveURL;
        // The place that answered counts as asked for as well, so a later entry that names it
        // directly isn't fetched again.
        Walk.Asked.insert(PlaceOf(probe.Answer.EffectiveURL));
    }
    // Comes before any look at Content, since Finish has judged even a refused answer by its type
    // and whatever body there is.
    if (probe.Answer.StatusCode < 200 || probe.Answer.StatusCode >= 300)
        return fail(TStreamFailure::HttpStatus, HttpStatusText(probe.Answer.StatusCode, probe.Answer.ReasonPhrase));
    if (probe.TooLarge)
        return fail(TStreamFailure::NotAudio,
                    QStringLiteral("not audio, and too large for a playlist (%1)").arg(tried.ContentType));

    if (probe.Content == TStreamContent::NotAudio) {
        const QString type = tried.ContentType.isEmpty() ? QStringLiteral("no Content-Type") : tried.ContentType;
        return fail(TStreamFailure::NotAudio,
                    probe.Body.isEmpty() ? QStringLiteral("an empty answer (%1)").arg(type)
                                         : QStringLiteral("not audio (%1)").arg(type));
    }
    // Audio and HLS both end the walk here, told apart by Content. The taker was offered audio
    // only; an HLS playlist is left whole in FirstBytes for the caller.
    if (!IsPlaylist(probe.Content)) {
        report.Tried.push_back(tried);
        Walk.Result.Found = true;
        Walk.Result.Address = Address;
        Walk.Result.Head = probe.Answer;
        Walk.Result.Content = probe.Content;
        Walk.Result.FirstBytes = std::move(probe.Body);
        return true;
    }

    // A playlist: its entries, in order, each once.
    tried.Playlist = true;
    // The address opened has depth 0, so playlists at depths 0 to 3 are followed and one at depth
    // 4 is refused, while audio at depth 4 is still accepted.
    if (Depth >= MaxPlaylistDepth)
        return fail(TStreamFailure::TooDeep);
    // Relative entries belong to the place the playlist really came from, so a redirect's target
    // is the base.
    const QString base = tried.RedirectedTo.isEmpty() ? Address : tried.RedirectedTo;
    const QStringList entries =
        PlaylistEntries(probe.Content, DecodeHTTPBody(probe.Body, probe.Answer.ContentType), base);
    if (entries.isEmpty())
        return fail(TStreamFailure::EmptyPlaylist);
    report.Tried.push_back(tried);
    qCInfo(LogMedia).noquote() << QStringLiteral("The stream address %1 is a playlist (%2) of %3 entries")
                                      .arg(AddressForLog(Address), StreamContentName(probe.Content))
                                      .arg(entries.size());
    QSet<QString> self{place};
    if (!tried.RedirectedTo.isEmpty())
        self.insert(PlaceOf(tried.RedirectedTo));
    Walk.Ancestors.push_back(self);
    for (const QString& entry : entries) {
        if (Visit(entry, Depth + 1, Walk)) {
            Walk.Ancestors.pop_back();
            return true;
        }
    }
    // Taken off again so that a sibling doesn't see this playlist as its ancestor. If a playlist
    // lists A and then B, and B lists A, that is a repeat to skip and not a loop.
    Walk.Ancestors.pop_back();
    return false;
}
