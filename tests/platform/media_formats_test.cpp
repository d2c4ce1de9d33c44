// Every format the player decodes, played from a local server through the
// pipeline built for it: a few seconds of a tone (tests/media, made by
// make-test-streams.sh), and HLS live streams cut from them here. Also what
// the back end maps and writes: only the plug-ins a stream needs, and
// nothing in HOME.
#include "platform/media/media_player.h"
#include "tests/support/fresh_process.h"
#include "tests/support/local_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads the whole file from the source tree. A missing file is recorded with ADD_FAILURE, because
// the fatal gtest macros cannot be used in a function that returns a value. The function then goes
// on and returns an empty array, so callers must not count on getting data.
QByteArray TestStream(const char* Name)
{
    QFile file(QStringLiteral(TOLVANE_SOURCE_DIR "/tests/media/") + QLatin1String(Name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing test stream " << Name;
    return file.readAll();
}

// MPEG-TS cut into Count segments at packet boundaries.
std::vector<QByteArray> TsSegments(const QByteArray& Stream, int Count)
{
    // An MPEG-TS packet is 188 bytes. The division drops an incomplete packet at the end of the
    // file.
    const qsizetype packets = Stream.size() / 188;
    std::vector<QByteArray> segments;
    for (int i = 0; i < Count; ++i) {
        // Multiplying before dividing spreads the remainder over the segments, and each segment
        // starts where the one before ended, so no packet is lost or sent twice. With 10 packets
        // and Count 4 the cuts fall at packets 0, 2, 5, 7 and 10, which is bytes 0, 376, 940, 1316
        // and 1880.
        const qsizetype from = packets * i / Count * 188;
        const qsizetype to = packets * (i + 1) / Count * 188;
        segments.push_back(Stream.mid(from, to - from));
    }
    return segments;
}

// Fragmented MP4: the initialisation segment (ftyp, moov) and one segment
// per moof with its mdat.
std::vector<QByteArray> Mp4Fragments(const QByteArray& Stream, QByteArray& Init)
{
    std::vector<QByteArray> fragments;
    qsizetype at = 0;
    // A box starts with a 4-byte size and a 4-byte type, so fewer than 8 bytes left cannot hold
    // another one.
    while (at + 8 <= Stream.size()) {
        // Through unsigned char, because a plain char may be signed and a byte from 0x80 up would
        // then spread its sign over the upper bits.
        const auto byte = [&](qsizetype i) { return quint32(static_cast<unsigned char>(Stream[at + i])); };
        // The size is big-endian and counts the header too: bytes 00 00 00 1C make a box of 28
        // bytes, and the next one starts 28 bytes further on.
        const qsizetype size = qsizetype((byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3));
        const QByteArray type = Stream.mid(at + 4, 4);
        const QByteArray box = Stream.mid(at, size);
        // Init is appended to, not cleared, so the caller passes it in empty. Boxes of other types
        // are left out, as is an mdat that comes before the first moof.
        if (type == "ftyp" || type == "moov")
            Init += box;
        else if (type == "moof")
            fragments.push_back(box);
        else if (type == "mdat" && !fragments.empty())
            fragments.back() += box;
        // MP4 gives sizes 0 and 1 a special meaning (up to the end of the file, and a 64-bit size
        // after the type), which is not followed here. Stepping on by 0 would also keep the loop
        // at the same box for ever.
        if (size < 8)
            break;
        at += size;
    }
    return fragments;
}

// A live media playlist (no end) of Segments served at Path/seg<N><Extension>.
void ServeHls(LocalServer& Server, const std::string& Path, const std::vector<QByteArray>& Segments,
              const char* Extension, const QByteArray& Init = {})
{
    // Segment i has the media sequence number 40 + i. Each is announced as 0.5 s whatever its real
    // length, which stays within the target duration of 1 s.
    QByteArray playlist = "#EXTM3U\n#EXT-X-VERSION:7\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:40\n";
    if (!Init.isEmpty()) {
        Server.ServeText(Path + "-init.mp4", Init, "video/mp4");
        // Without its leading slash the name is relative to the playlist: "/fmp4" gives
        // "fmp4-init.mp4", which resolves beside /fmp4.m3u8. Path must therefore start with a
        // slash and lie at the server's root.
        playlist += "#EXT-X-MAP:URI=\"" + QByteArray::fromStdString(Path.substr(1)) + "-init.mp4\"\n";
    }
    for (std::size_t i = 0; i < Segments.size(); ++i) {
        const std::string segment = Path + "-seg" + std::to_string(i) + Extension;
        // The std::string makes this a comparison of text; two plain char pointers would be
        // compared by address.
        Server.ServeText(segment, Segments[i], Extension == std::string(".ts") ? "video/mp2t" : "video/mp4");
        playlist += "#EXTINF:0.5,\n" + QByteArray::fromStdString(segment.substr(1)) + "\n";
    }
    Server.ServeText(Path + ".m3u8", playlist, "application/vnd.apple.mpegurl");
}

TEST(MediaFormatsTest, EveryFormatPlaysThroughThePipelineBuiltForIt)
{
    LocalServer server;
    server.ServeEndlessAudio("/live.mp3", TestAudioLoop(), 12000);
    server.ServeText("/live.aac", TestStream("tone.aac"), "audio/aacp");
    server.ServeText("/vorbis.ogg", TestStream("tone-vorbis.ogg"), "application/ogg");
    server.ServeText("/opus.ogg", TestStream("tone-opus.ogg"), "audio/ogg");
    server.ServeText("/flac.ogg", TestStream("tone-flac.ogg"), "audio/ogg");
    server.ServeText("/live.flac", TestStream("tone.flac"), "audio/flac");
    // A station that calls everything audio/mpeg: the first bytes decide.
    server.ServeText("/mislabelled", TestStream("tone.aac"), "audio/mpeg");
    ServeHls(server, "/ts", TsSegments(TestStream("tone-aac.ts"), 4), ".ts");
    QByteArray init;
    // A statement of its own, since this call fills init, which ServeHls needs complete on the
    // next line.
    const std::vector<QByteArray> fragments = Mp4Fragments(TestStream("tone-aac.mp4"), init);
    ServeHls(server, "/fmp4", fragments, ".m4s", init);
    // The first variant has video and the higher bandwidth, and its video.m3u8 is not served here.
    // The second leads to the /ts.m3u8 set up above, so that row expects the same format as the
    // MPEG-TS one.
    server.ServeText("/master.m3u8",
                     "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=900000,RESOLUTION=640x360,CODECS=\"avc1.64001e,mp4a.40.2\"\n"
                     "video.m3u8\n#EXT-X-STREAM-INF:BANDWIDTH=70000,CODECS=\"mp4a.40.2\"\nts.m3u8\n",
                     "application/vnd.apple.mpegurl");

    struct TRow {
        const char* Name;
        std::string Path;
        const char* Codec;
        int SampleRate;
        int Channels;
    };
    // Codec, rate and channels are what StreamFormat must report for each stream. Opus is decoded
    // at 48 kHz, hence its different rate.
    const std::vector<TRow> rows = {
        {"MP3", "/live.mp3", "mp3", 44100, 1},
        {"AAC ADTS", "/live.aac", "aac", 44100, 2},
        {"Ogg Vorbis", "/vorbis.ogg", "vorbis", 44100, 2},
        {"Ogg Opus", "/opus.ogg", "opus", 48000, 2},
        {"Ogg FLAC", "/flac.ogg", "flac", 22050, 1},
        {"FLAC", "/live.flac", "flac", 22050, 1},
        {"AAC sent as audio/mpeg", "/mislabelled", "aac", 44100, 2},
        {"HLS, AAC in MPEG-TS", "/ts.m3u8", "aac", 44100, 2},
        {"HLS, AAC in fragmented MP4", "/fmp4.m3u8", "aac", 44100, 2},
        {"HLS master playlist, its audio variant", "/master.m3u8", "aac", 44100, 2},
    };
    // Each row gets a new player, so nothing carries over from the format before. A failed ASSERT
    // ends the whole test, including the rows still to come.
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TMediaPlayer player;
        player.SetFileName(server.URL(row.Path));
        ASSERT_EQ(player.State(), TMediaState::Stopped) << player.LastOpen().Reason.toStdString();
        player.Play();
        ASSERT_EQ(player.State(), TMediaState::Playing);
        // Audio comes out, in real time.
        ASSERT_TRUE(QTest::qWaitFor([&] { return player.PlayedAudio() >= std::chrono::milliseconds(700); }, 5000))
            << player.PlayedAudio().count() << " ms played";
        EXPECT_EQ(player.State(), TMediaState::Playing);
        // Read before Stop, after which the player reports no format.
        const TMediaPlayer::TStreamFormat format = player.StreamFormat();
        EXPECT_EQ(format.Codec, QString::fromLatin1(row.Codec));
        EXPECT_EQ(format.SampleRate, row.SampleRate);
        EXPECT_EQ(format.Channels, row.Channels);
        player.Stop();
    }
    // Both counts cover all the rows: segment 0, the oldest of four, must be skipped when /ts.m3u8
    // is opened directly and when it is reached through the master playlist.
    EXPECT_EQ(server.CountRequests("/video.m3u8"), 0) << "the audio variant is chosen, not the video";
    EXPECT_EQ(server.CountRequests("/ts-seg0.ts"), 0) << "a live stream is joined near its end";
}

// Icecast starts a new Ogg stream (a chain, with a serial number of its own)
// at every change of title: the player plays on across each, in real time,
// for Vorbis and Opus alike.
TEST(MediaFormatsTest, AChainedOggStreamPlaysOnAcrossItsChains)
{
    LocalServer server;
    struct TRow {
        const char* Name;
        const char* First;
        const char* Next;
    };
    const std::vector<TRow> rows = {
        {"Ogg Vorbis", "tone-vorbis.ogg", "tone-vorbis-next.ogg"},
        {"Ogg Opus", "tone-opus.ogg", "tone-opus-next.ogg"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // Whole Ogg files put one after the other form a valid chained stream, so joining the
        // bytes is enough.
        const QByteArray first = TestStream(row.First);
        const QByteArray next = TestStream(row.Next);
        // Four chains of two seconds each.
        server.ServeText("/chained.ogg", first + next + first + next, "audio/ogg");
        TMediaPlayer player;
        player.SetFileName(server.URL("/chained.ogg"));
        player.Play();
        ASSERT_EQ(player.State(), TMediaState::Playing) << player.LastOpen().Reason.toStdString();
        // Started once the stream is open, so the time the open takes does not count as playing
        // time.
        QElapsedTimer clock;
        clock.start();
        // With chains of two seconds, 5000 ms lies in the third one: two changes have been
        // crossed, and about three seconds remain, so the stream has not ended when State is read
        // below.
        ASSERT_TRUE(QTest::qWaitFor([&] { return player.PlayedAudio() >= std::chrono::milliseconds(5000); }, 12000))
            << player.PlayedAudio().count() << " ms played";
        EXPECT_GE(clock.elapsed(), 4500) << "played in real time, not raced through";
        EXPECT_EQ(player.State(), TMediaState::Playing);
        player.Stop();
    }
}

// In a process of its own: which plug-ins an MP3 stream loads, and what a
// run leaves in HOME.
TEST(MediaFormatsTest, DISABLED_InFreshProcessAnMp3StreamLoadsOnlyItsPlugins)
{
    // gtest passes over a DISABLED_ test in a normal run; the test below starts it by name.
    // LoadedPlugins is asked of the process and not of one player, so streams played earlier by
    // other tests could add to the list.
    LocalServer server;
    server.ServeEndlessAudio("/live.mp3", TestAudioLoop(), 12000);
    TMediaPlayer player;
    player.SetFileName(server.URL("/live.mp3"));
    player.Play();
    ASSERT_EQ(player.State(), TMediaState::Playing);
    // Waiting for audio to come out ensures that the decoder and the output are in use before the
    // plug-ins are listed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.PlayedAudio() >= std::chrono::milliseconds(300); }, 5000));
    QStringList loaded = TMediaPlayer::LoadedPlugins();
    // The lists are compared in order, so the expected names must be kept sorted. A plug-in too
    // many fails the test just as a missing one does.
    loaded.sort();
    EXPECT_EQ(loaded, QStringList({"app", "audioconvert", "audioparsers", "audioresample", "coreelements", "mpg123",
                                   "volume"}));
    player.Stop();
}

TEST(MediaFormatsTest, ARunLoadsOnlyTheStreamsPluginsAndLeavesHomeEmpty)
{
    // The directory is removed when this object goes, so it must outlive the run and the check of
    // its contents.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // A copy: the changes below reach the new process only, and this one keeps its own HOME.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    // These variables take precedence over the default places under HOME. Left set, they would
    // send files elsewhere, and the check would miss them. GST_REGISTRY does the same for
    // GStreamer's plug-in cache.
    environment.remove(QStringLiteral("XDG_CACHE_HOME"));
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    environment.remove(QStringLiteral("GST_REGISTRY"));
    // The name is plain text that the compiler cannot check, so it has to change together with the
    // test above.
    RunDisabledTestInFreshProcess("MediaFormatsTest.DISABLED_InFreshProcessAnMp3StreamLoadsOnlyItsPlugins", environment);
    // Hidden is needed because directories such as .cache and .config start with a dot; "." and
    // ".." are left out, as they exist even in an empty directory.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
        << "a run leaves HOME as it was";
}

}   // namespace
