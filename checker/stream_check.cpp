#include "checker/stream_check.h"

#include "core/app_error.h"
#include "platform/media/media_player.h"

#include <QElapsedTimer>
#include <QJsonObject>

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
        if (!playing)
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
