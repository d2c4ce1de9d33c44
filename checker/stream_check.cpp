#include "checker/stream_check.h"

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

// What the back end reports of the stream that plays: the addresses the open
// led to, and the audio's format.
void ReportFormat(TCheckReport& Report, const TMediaPlayer& Player)
{
    TMediaPlayer::TStreamFormat format = Player.StreamFormat();
    QElapsedTimer waited;
    waited.start();
    while (format.BitRate <= 0 && waited.elapsed() < BitRateWaitMs) {
        QThread::msleep(50);
        format = Player.StreamFormat();
    }
    Report.Stream.insert(QStringLiteral("followed"), QJsonArray::fromStringList(format.Playlist));
    if (!format.Address.isEmpty())
        Report.Stream.insert(QStringLiteral("playingAddress"), format.Address);
    if (!format.Codec.isEmpty())
        Report.Stream.insert(QStringLiteral("codec"), format.Codec);
    if (format.SampleRate > 0)
        Report.Stream.insert(QStringLiteral("sampleRate"), format.SampleRate);
    if (format.Channels > 0)
        Report.Stream.insert(QStringLiteral("channels"), format.Channels);
    if (format.BitRate > 0)
        Report.Stream.insert(QStringLiteral("bitRate"), format.BitRate);
}

}  // namespace

void CheckStream(TCheckReport& Report, const QString& StreamURL)
{
    const QString document = QStringLiteral("stream");
    Report.Stream.insert(QStringLiteral("checked"), true);
    Report.Stream.insert(QStringLiteral("address"), StreamURL);
    if (StreamURL.isEmpty())
        return;   // reported with the configuration

    QElapsedTimer clock;
    clock.start();
    try {
        // The same steps as the player's start: open, play, one look at the state.
        TMediaPlayer player;
        player.SetFileName(StreamURL);
        player.Play();
        const bool playing = player.State() == TMediaState::Playing;
        Report.Stream.insert(QStringLiteral("playing"), playing);
        Report.Stream.insert(QStringLiteral("milliseconds"), int(clock.elapsed()));
        if (playing)
            ReportFormat(Report, player);
        else
            Report.Add(TGrade::Error, document, StreamURL,
                       QStringLiteral("The stream does not play: the player shows \"Failed to Connect\"."),
                       QStringLiteral("Check that the address serves an audio stream (MP3, AAC, Ogg, Opus) or a "
                                      "playlist of one, over http or https."));
        player.Stop();
    } catch (const std::exception& error) {
        Report.Stream.insert(QStringLiteral("playing"), false);
        Report.Stream.insert(QStringLiteral("error"), MessageOf(error));
        Report.Add(TGrade::Error, document, StreamURL,
                   QStringLiteral("The media back end cannot start: %1").arg(MessageOf(error)), QString());
    }
}
