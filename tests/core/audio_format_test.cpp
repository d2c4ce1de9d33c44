// Which pipeline a stream gets: the format from its first bytes, else its
// Content-Type; and how HLS playlists are read and joined.
#include "core/audio_format.h"
#include "core/hls_playlist.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

namespace {

// The first page of an Ogg stream whose first packet begins with Packet.
QByteArray OggPage(const QByteArray& Packet)
{
    QByteArray page("OggS\0\2", 6);
    page += QByteArray(20, '\0');   // granule, serial, sequence, checksum
    page += char(1);                // one segment
    page += char(Packet.size());
    return page + Packet;
}

struct FormatRow {
    const char* Name;
    QByteArray ContentType;
    QByteArray FirstBytes;
    TAudioFormat Expected;
};

class AudioFormatTest : public testing::TestWithParam<FormatRow> {};

TEST_P(AudioFormatTest, TheStreamsOwnFactsChooseTheDecoder)
{
    const FormatRow& row = GetParam();
    EXPECT_EQ(AudioFormatName(DetectAudioFormat(row.ContentType, row.FirstBytes)), AudioFormatName(row.Expected));
}

const FormatRow FormatRows[] = {
    {"MP3 frame", "audio/mpeg", QByteArray("\xFF\xFB\x90\x64", 4), TAudioFormat::Mp3},
    {"MP3 after an ID3 tag", "", QByteArray("ID3\x04\x00\x00\x00\x00\x00\x02xx\xFF\xFB\x90\x64", 16), TAudioFormat::Mp3},
    {"ADTS called audio/mpeg", "audio/mpeg", QByteArray("\xFF\xF1\x50\x80", 4), TAudioFormat::AacAdts},
    {"MPEG-2 ADTS", "audio/aacp", QByteArray("\xFF\xF9\x50\x80", 4), TAudioFormat::AacAdts},
    {"Ogg Vorbis", "application/ogg", OggPage("\x01vorbis\x00\x00\x00\x00"), TAudioFormat::OggVorbis},
    {"Ogg Opus", "audio/ogg", OggPage("OpusHead\x01\x02"), TAudioFormat::OggOpus},
    {"Ogg FLAC", "audio/ogg", OggPage("\x7F" "FLAC\x01\x00"), TAudioFormat::OggFlac},
    {"Ogg Speex is not decoded", "audio/ogg", OggPage("Speex   1.2"), TAudioFormat::Unknown},
    {"FLAC", "audio/flac", "fLaC\x00\x00\x00\x22", TAudioFormat::Flac},
    {"MPEG-TS", "video/mp2t", QByteArray("\x47\x40\x00\x10", 4), TAudioFormat::MpegTs},
    {"fragmented MP4", "video/mp4", QByteArray("\x00\x00\x00\x18" "ftypiso6", 12), TAudioFormat::Mp4},
    {"a stream cut mid-frame, by its type", "audio/aac", "\x12\x34\x56", TAudioFormat::AacAdts},
    {"Ogg by its type alone names no codec", "audio/ogg", "\x12\x34", TAudioFormat::Unknown},
    {"nothing to go by", "application/octet-stream", "\x12\x34", TAudioFormat::Unknown},
};

INSTANTIATE_TEST_SUITE_P(Rows, AudioFormatTest, testing::ValuesIn(FormatRows), RowName());

TEST(HlsPlaylistTest, AMediaPlaylistsSegmentsAndWhereALiveOneIsJoined)
{
    const THlsPlaylist live = ReadHlsPlaylist(
        "#EXTM3U\n#EXT-X-VERSION:7\n#EXT-X-TARGETDURATION:6\n#EXT-X-MEDIA-SEQUENCE:120\n"
        "#EXT-X-MAP:URI=\"init.mp4\"\n#EXTINF:6.0,\nseg120.m4s\n#EXTINF:6.0,\nseg121.m4s\n#EXTINF:6.0,\n"
        "https://cdn.example/seg122.m4s\n#EXTINF:5.5,title\nseg123.m4s\n",
        "http://radio.example/hls/live.m3u8");
    ASSERT_TRUE(live.Valid);
    EXPECT_FALSE(live.Master);
    EXPECT_EQ(live.TargetDuration, 6.0);
    EXPECT_EQ(live.InitSegment, QStringLiteral("http://radio.example/hls/init.mp4"));
    ASSERT_EQ(live.Segments.size(), 4u);
    EXPECT_EQ(live.Segments[0].Sequence, 120);
    EXPECT_EQ(live.Segments[0].Address, QStringLiteral("http://radio.example/hls/seg120.m4s"));
    EXPECT_EQ(live.Segments[2].Address, QStringLiteral("https://cdn.example/seg122.m4s"));
    EXPECT_EQ(live.Segments[3].Duration, 5.5);
    EXPECT_FALSE(live.Ended);
    EXPECT_EQ(HlsStartIndex(live), 1u) << "three segments from the live end";

    const THlsPlaylist ended = ReadHlsPlaylist(
        "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\na.ts\n#EXTINF:2,\nb.ts\n#EXTINF:2,\nc.ts\n#EXTINF:2,\nd.ts\n"
        "#EXT-X-ENDLIST\n",
        "http://radio.example/x.m3u8");
    EXPECT_TRUE(ended.Ended);
    EXPECT_EQ(HlsStartIndex(ended), 0u) << "a playlist that has ended is heard from its start";
    EXPECT_EQ(ended.Segments[3].Sequence, 3);

    EXPECT_TRUE(ReadHlsPlaylist("#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"k\"\n#EXTINF:2,\na.ts\n", "http://r/").Encrypted);
    EXPECT_FALSE(ReadHlsPlaylist("#EXTM3U\n#EXT-X-KEY:METHOD=NONE\n#EXTINF:2,\na.ts\n", "http://r/").Encrypted);
    EXPECT_FALSE(ReadHlsPlaylist("<html></html>", "http://r/").Valid);
}

TEST(HlsPlaylistTest, AMasterPlaylistGivesItsAudio)
{
    struct Row {
        const char* Name;
        const char* Text;
        const char* Expected;
    };
    const Row rows[] = {
        {"the best audio-only variant",
         "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=2000000,RESOLUTION=1280x720,CODECS=\"avc1.64001f,mp4a.40.2\"\nhd.m3u8\n"
         "#EXT-X-STREAM-INF:BANDWIDTH=64000,CODECS=\"mp4a.40.5\"\nlow.m3u8\n"
         "#EXT-X-STREAM-INF:BANDWIDTH=128000,CODECS=\"mp4a.40.2\"\nhigh.m3u8\n",
         "http://radio.example/hls/high.m3u8"},
        {"the default rendition of a video variant's audio group",
         "#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"en\",DEFAULT=NO,URI=\"en.m3u8\"\n"
         "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"main\",DEFAULT=YES,URI=\"main/audio.m3u8\"\n"
         "#EXT-X-STREAM-INF:BANDWIDTH=900000,CODECS=\"avc1.4d401e,mp4a.40.2\",AUDIO=\"aud\"\nvideo.m3u8\n",
         "http://radio.example/hls/main/audio.m3u8"},
        {"only video variants: the lightest",
         "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=900000,RESOLUTION=640x360\nsd.m3u8\n"
         "#EXT-X-STREAM-INF:BANDWIDTH=300000,RESOLUTION=320x180\ntiny.m3u8\n",
         "http://radio.example/hls/tiny.m3u8"},
        {"no variants", "#EXTM3U\n#EXT-X-INDEPENDENT-SEGMENTS\n", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const THlsPlaylist master = ReadHlsPlaylist(QString::fromLatin1(row.Text), "http://radio.example/hls/master.m3u8");
        EXPECT_EQ(HlsAudioAddress(master), QString::fromLatin1(row.Expected));
    }
}

}   // namespace
