/*
 * Opens the stream with the player's own media back end and turns the outcome into the report's
 * Stream section and graded messages. CheckStream starts playback, looks at the state once and
 * takes the record of the open; a playing stream then has its format and redirects reported, a
 * silent one its failure. For a failure, the tried address that matches the open's overall result
 * is looked up, and its status helps to choose the advice. Addresses and reason texts pass through
 * Shown before they enter the report, since a stream address may carry a listener's password.
 */
#include "checker/stream_check.h"

#include "core/address_kind.h"
#include "core/app_error.h"
#include "platform/media/media_player.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

namespace {

// The bit rate is measured over the packets received, so it shows a moment
// after playing starts; this long at most is given to it.
constexpr int BitRateWaitMs = 1500;

const QString StreamDocument = QStringLiteral("stream");

// An address as the report shows it: a listener password never appears, as
// in the player's log.
QString Shown(const QString& Address)
{
    return WithPasswordsMasked(Address);
}

QStringList Shown(const QStringList& Addresses)
{
    QStringList shown;
    for (const QString& address : Addresses)
        shown << Shown(address);
    return shown;
}

// What the back end reports of the stream that plays: the addresses the open
// led to, and the audio's format.
void ReportFormat(TCheckReport& Report, const TMediaPlayer& Player)
{
    TMediaPlayer::TStreamFormat format = Player.StreamFormat();
    QElapsedTimer waited;
    waited.start();
    // Asks again every 50 ms, at most about 30 times, and stops at the first positive rate. A
    // stream that never shows one costs the full 1.5 seconds and is reported without "bitRate".
    // The wait blocks the calling thread.
    while (format.BitRate <= 0 && waited.elapsed() < BitRateWaitMs) {
        QThread::msleep(50);
        format = Player.StreamFormat();
    }
    Report.Stream.insert(QStringLiteral("followed"), QJsonArray::fromStringList(Shown(format.Playlist)));
    // From here on a value the back end does not know is left out rather than written as empty or
    // zero.
    if (!format.Address.isEmpty())
        Report.Stream.insert(QStringLiteral("playingAddress"), Shown(format.Address));
    if (!format.Codec.isEmpty())
        Report.Stream.insert(QStringLiteral("codec"), format.Codec);
    if (format.SampleRate > 0)
        Report.Stream.insert(QStringLiteral("sampleRate"), format.SampleRate);
    if (format.Channels > 0)
        Report.Stream.insert(QStringLiteral("channels"), format.Channels);
    if (format.BitRate > 0)
        Report.Stream.insert(QStringLiteral("bitRate"), format.BitRate);
}

// Each address the open asked for, in order, with its answer or its reason.
void ReportAddresses(TCheckReport& Report, const TOpenReport& Open)
{
    QJsonArray addresses;
    for (const TTriedAddress& tried : Open.Tried) {
        QJsonObject address;
        address.insert(QStringLiteral("address"), Shown(tried.Address));
        if (tried.StatusCode > 0)
            address.insert(QStringLiteral("status"), tried.StatusCode);
        if (!tried.ContentType.isEmpty())
            address.insert(QStringLiteral("contentType"), tried.ContentType);
        if (!tried.RedirectedTo.isEmpty())
            address.insert(QStringLiteral("redirectedTo"), Shown(tried.RedirectedTo));
        address.insert(QStringLiteral("playlist"), tried.Playlist);
        address.insert(QStringLiteral("depth"), tried.Depth);
        // Masked like an address, because a reason may quote one.
        if (!tried.Reason.isEmpty())
            address.insert(QStringLiteral("reason"), Shown(tried.Reason));
        addresses.append(address);
    }
    Report.Stream.insert(QStringLiteral("addresses"), addresses);
    // The overall reason is given only when the open itself failed; the reasons of single
    // addresses stand in the list above even if a later address played.
    if (!Open.Opened && !Open.Reason.isEmpty())
        Report.Stream.insert(QStringLiteral("reason"), Shown(Open.Reason));
}

// The failure an operator acts on: the loop, or the last address's own.
const TTriedAddress* FailedAddress(const TOpenReport& Open)
{
    // Searched from the end, so the latest match wins: after a 404, a refused connection and
    // another 404, an overall HttpStatus failure yields the third address. The pointer leads into
    // Open.Tried and is valid only while that record lives unchanged.
    for (auto tried = Open.Tried.rbegin(); tried != Open.Tried.rend(); ++tried)
        if (tried->Failure == Open.Failure)
            return &*tried;
    // Reached when no tried address carries the overall failure, for instance when none was tried.
    // Callers must expect null.
    return nullptr;
}

QString AdviceFor(const TOpenReport& Open, const TTriedAddress* Failed)
{
    const QString formats = QStringLiteral(
        "Check that the address serves an audio stream (MP3, AAC, Ogg Vorbis, Opus, FLAC or HLS) or a playlist "
        "of one (.pls, .m3u or .xspf), over http or https.");
    // Without a matching address the status is 0, which fits none of the ranges below, so an
    // HttpStatus failure then gets the general advice on formats.
    const int status = Failed ? Failed->StatusCode : 0;
    switch (Open.Failure) {
    case TStreamFailure::HttpStatus:
        if (status == 401 || status == 403)
            return QStringLiteral("The server refuses the listener: check the listener credentials (the user name "
                                  "and password in the stream address) and the mount's listener authentication.");
        if (status == 404 || status == 410)
            return QStringLiteral("The server has no stream there: check the mount (the path of the stream "
                                  "address) and that its source is connected.");
        if (status >= 500)
            return QStringLiteral("The server, or a proxy in front of it, failed: check that the streaming server "
                                  "runs and that the proxy reaches it.");
        // Statuses without advice of their own, such as 400, end here.
        return formats;
    case TStreamFailure::Refused:
        return QStringLiteral("Nothing listens there: check the host and port of the stream address, and that the "
                              "streaming server runs.");
    case TStreamFailure::HostNotFound:
        return QStringLiteral("Check the host name of the stream address.");
    case TStreamFailure::Reset:
    case TStreamFailure::TimedOut:
        return QStringLiteral("The server did not answer: check that it runs and that listeners can reach it.");
    case TStreamFailure::Tls:
        return QStringLiteral("Check the server's certificate: it must be valid, issued by an authority the system "
                              "trusts, and name the host of the address.");
    case TStreamFailure::PlaylistLoop:
        return QStringLiteral("The playlist names itself (directly or through another playlist): list the "
                              "stream's own address in it.");
    case TStreamFailure::TooDeep:
        return QStringLiteral("Playlists lead to playlists too many times: let the playlist name the stream itself.");
    case TStreamFailure::TooManyRedirects:
        return QStringLiteral("The address redirects too many times (or in a circle): name the stream's final "
                              "address.");
    // Takes in each failure kind not named above, and also a stream that opened without a failure
    // but did not play.
    default:
        return formats;
    }
}

void ReportFailure(TCheckReport& Report, const QString& StreamURL, const TOpenReport& Open)
{
    const TTriedAddress* failed = FailedAddress(Open);
    // Stands as it is when the player is not playing although the open recorded no reason.
    QString problem = QStringLiteral("The stream does not play: the player shows \"Failed to Connect\".");
    if (!Open.Reason.isEmpty()) {
        // The message already carries the configured address, so a place is named only when
        // another one failed, such as an entry of a playlist. The comparison uses the unmasked
        // addresses; masking comes only with the text.
        const QString where =
            failed && failed->Address != StreamURL ? QStringLiteral(" at %1").arg(Shown(failed->Address)) : QString();
        // Both values go in through a single arg call, which does not search the inserted text for
        // markers. With chained calls an encoded slash, %2F, in the reason would be taken for the
        // marker %2.
        problem = QStringLiteral("The stream does not play (%1%2): the player shows \"Failed to Connect\".")
                      .arg(Shown(Open.Reason), where);
    }
    Report.Add(TGrade::Error, StreamDocument, Shown(StreamURL), problem, AdviceFor(Open, failed));
}

// Every listener pays a redirect's extra round trip on every start.
void ReportRedirects(TCheckReport& Report, const TOpenReport& Open)
{
    for (const TTriedAddress& tried : Open.Tried) {
        // An address that redirected and then failed is passed over, as it is not the one
        // listeners end up hearing; it still appears in the address list with its reason.
        if (tried.RedirectedTo.isEmpty() || tried.Failure != TStreamFailure::None)
            continue;
        // The depth tells where the old address is written: 0 is the address from the
        // configuration, anything deeper came out of a playlist, and the advice names the place to
        // edit accordingly.
        Report.Add(TGrade::Warning, StreamDocument, Shown(tried.Address),
                   QStringLiteral("The %1 is reached through a redirect, to %2: every listener pays the extra round "
                                  "trip at every start.")
                       .arg(tried.Playlist ? QStringLiteral("playlist") : QStringLiteral("stream"),
                            Shown(tried.RedirectedTo)),
                   QStringLiteral("Name %1 in the %2 instead.")
                       .arg(Shown(tried.RedirectedTo),
                            tried.Depth == 0 ? QStringLiteral("configuration") : QStringLiteral("playlist")));
    }
}

}  // namespace

void CheckStream(TCheckReport& Report, const QString& StreamURL)
{
    // Written before the test for an empty address, so the section says "checked" even when there
    // is nothing to open.
    Report.Stream.insert(QStringLiteral("checked"), true);
    Report.Stream.insert(QStringLiteral("address"), Shown(StreamURL));
    if (StreamURL.isEmpty())
        return;   // reported with the configuration

    QElapsedTimer clock;
    clock.start();
    try {
        // The same steps as the player's start: open, play, one look at the state.
        TMediaPlayer player;
        player.SetFileName(StreamURL);
        player.Play();
        // Kept in a variable so that the report and the branch below agree even if the state
        // changes in between.
        const bool playing = player.State() == TMediaState::Playing;
        Report.Stream.insert(QStringLiteral("playing"), playing);
        // Measured before ReportFormat, whose wait for the bit rate would otherwise add up to 1.5
        // seconds to the start time.
        Report.Stream.insert(QStringLiteral("milliseconds"), int(clock.elapsed()));
        const TOpenReport open = player.LastOpen();
        ReportAddresses(Report, open);
        if (playing) {
            ReportFormat(Report, player);
            ReportRedirects(Report, open);
        } else {
            ReportFailure(Report, StreamURL, open);
        }
        // Comes after the reports because the bit rate can only be measured while packets still
        // arrive.
        player.Stop();
    } catch (const std::exception& error) {
        // Replaces the value if one was already written: an exception can also come after
        // "playing" was set to true.
        Report.Stream.insert(QStringLiteral("playing"), false);
        Report.Stream.insert(QStringLiteral("error"), Shown(MessageOf(error)));
        Report.Add(TGrade::Error, StreamDocument, Shown(StreamURL),
                   QStringLiteral("The media back end cannot start: %1").arg(Shown(MessageOf(error))), QString());
    }
}
