// What an answer to a stream address is, and the entries of the playlists a
// station may send: tables of what stations really serve.
#include "core/http_status_text.h"
#include "core/icy_metadata.h"
#include "core/playlist_reading.h"
#include "core/stream_content.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

namespace {

// A QByteArray made from a bare literal ends at its first NUL, so the Ogg row passes just the four
// bytes "OggS".
struct ContentRow {
    const char* Name;
    QByteArray ContentType;
    QByteArray FirstBytes;
    TStreamContent Expected;
};

class StreamContentTest : public testing::TestWithParam<ContentRow> {};

TEST_P(StreamContentTest, TheFirstBytesThenTheContentTypeDecide)
{
    const ContentRow& row = GetParam();
    // Names are compared instead of enum values so that a failure shows words. The kinds must keep
    // distinct names, or a mix-up between two of them would pass.
    EXPECT_EQ(StreamContentName(ClassifyStreamContent(row.ContentType, row.FirstBytes)),
              StreamContentName(row.Expected));
}

// The length is given to keep the two zero bytes at the end; without it the array would hold four
// bytes. Both frames must be defined before ContentRows, which copies them as it is initialised.
const QByteArray Mp3Frame("\xFF\xFB\x90\x64\x00\x00", 6);
const QByteArray AdtsFrame("\xFF\xF1\x50\x80\x02\x1F", 6);

// Telling first bytes outrank the type: a web page sent as audio/mpeg is NotAudio. The type
// decides when the bytes tell nothing, as with audio/ogg and three unknown bytes, but an empty
// body is NotAudio even as audio/mpeg. Plain M3u and Hls can share both the type and the #EXTM3U
// header, and #EXTINF occurs in both, so the #EXT-X- lines tell them apart. A bare path counts as
// M3u under a playlist type, while text/plain needs a web address.
const ContentRow ContentRows[] = {
    {"MP3 as audio/mpeg", "audio/mpeg", Mp3Frame, TStreamContent::Audio},
    {"MP3 with an ID3 tag sent as octet-stream", "application/octet-stream", "ID3\x04\x00", TStreamContent::Audio},
    {"AAC ADTS as audio/aacp", "audio/aacp", AdtsFrame, TStreamContent::Audio},
    {"Ogg without a Content-Type", "", "OggS\x00\x02", TStreamContent::Audio},
    {"FLAC", "audio/flac", "fLaC\x00\x00\x00\x22", TStreamContent::Audio},
    {"audio by its type alone", "audio/ogg; charset=binary", "\x01\x02\x03", TStreamContent::Audio},
    {"pls as audio/x-scpls", "audio/x-scpls", "[playlist]\nFile1=http://a.example/\n", TStreamContent::Pls},
    {"pls as text/plain, with a BOM and blank lines", "text/plain", "\xEF\xBB\xBF\n\n[Playlist]\nFile1=x\n",
     TStreamContent::Pls},
    {"m3u with its header", "audio/x-mpegurl", "#EXTM3U\n#EXTINF:-1,Radio\nhttp://a.example/live\n",
     TStreamContent::M3u},
    {"m3u as text/plain without a header", "text/plain; charset=utf-8", "http://a.example/live\n",
     TStreamContent::M3u},
    {"m3u without a Content-Type", "", "\r\nhttps://a.example/live\r\n", TStreamContent::M3u},
    {"HLS media playlist", "application/vnd.apple.mpegurl",
     "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:6\n#EXTINF:6.0,\nseg0.ts\n", TStreamContent::Hls},
    {"HLS master playlist sent as audio/x-mpegurl", "audio/x-mpegurl",
     "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=128000,CODECS=\"mp4a.40.2\"\naudio.m3u8\n", TStreamContent::Hls},
    {"icecast's xspf", "application/xspf+xml",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist xmlns=\"http://xspf.org/ns/0/\" version=\"1\">",
     TStreamContent::Xspf},
    {"xspf as text/xml", "text/xml", "<playlist version=\"1\"><trackList><track>", TStreamContent::Xspf},
    {"an HTML page", "text/html; charset=utf-8", "<!DOCTYPE html><html><body>Radio</body></html>",
     TStreamContent::NotAudio},
    {"an HTML error page called audio", "audio/mpeg", "<html><body>503</body></html>", TStreamContent::NotAudio},
    {"an empty audio answer", "audio/mpeg", "", TStreamContent::NotAudio},
    {"a PNG picture", "image/png", "\x89PNG\r\n\x1A\n", TStreamContent::NotAudio},
    {"plain text that lists no addresses", "text/plain", "Stream offline\n", TStreamContent::NotAudio},
    {"an m3u type naming a local file", "audio/x-mpegurl", "/etc/passwd\n", TStreamContent::M3u},
    {"an m3u type holding a web page", "audio/x-mpegurl", "<html><body>x</body></html>", TStreamContent::NotAudio},
    {"text/plain naming a local file", "text/plain", "file:///etc/passwd\n", TStreamContent::NotAudio},
};

INSTANTIATE_TEST_SUITE_P(Rows, StreamContentTest, testing::ValuesIn(ContentRows), RowName());

struct PlaylistRow {
    const char* Name;
    TStreamContent Kind;
    QString Text;
    QStringList Expected;
};

class PlaylistEntriesTest : public testing::TestWithParam<PlaylistRow> {};

TEST_P(PlaylistEntriesTest, EntriesInTheOrderTheyAreTried)
{
    const PlaylistRow& row = GetParam();
    EXPECT_EQ(PlaylistEntries(row.Kind, row.Text, QStringLiteral("http://radio.example/lists/listen.pls")),
              row.Expected);
}

// Pls entries sort by number, so File10 comes after File2, where sorting as text would put it
// before. Repeats and entries that lead back to the list itself are kept, so this function does
// not break loops. A track without a location is skipped, and unfinished XML gives an empty list,
// not an exception.
const PlaylistRow PlaylistRows[] = {
    {"pls by number, not by line", TStreamContent::Pls,
     "[playlist]\nNumberOfEntries=3\nFile2=http://b.example/\nTitle1=One\nFile1=http://a.example/\n"
     "File10=http://c.example/\nLength1=-1\nVersion=2\n",
     {"http://a.example/", "http://b.example/", "http://c.example/"}},
    {"pls keys in any case, blanks around the value", TStreamContent::Pls, "[Playlist]\r\nfile1 = http://a.example/live \r\n",
     {"http://a.example/live"}},
    {"pls relative entry", TStreamContent::Pls, "[playlist]\nFile1=../live.mp3\n", {"http://radio.example/live.mp3"}},
    {"pls naming itself twice", TStreamContent::Pls,
     "[playlist]\nFile1=http://radio.example/lists/listen.pls\nFile2=listen.pls\n",
     {"http://radio.example/lists/listen.pls", "http://radio.example/lists/listen.pls"}},
    {"m3u comments and blank lines skipped", TStreamContent::M3u,
     "\xEF\xBB\xBF#EXTM3U\n\n#EXTINF:-1,Tolvane\r\nhttp://a.example/live\r\n  \n# a note\nhttps://b.example/\n",
     {"http://a.example/live", "https://b.example/"}},
    {"m3u local file entries kept for the player to refuse", TStreamContent::M3u, "file:///etc/passwd\n",
     {"file:///etc/passwd"}},
    {"icecast's own xspf", TStreamContent::Xspf,
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
     "<playlist xmlns=\"http://xspf.org/ns/0/\" version=\"1\">\n  <title/>\n  <creator/>\n  <trackList>\n"
     "    <track>\n      <location>http://radio.example:8000/live.ogg</location>\n"
     "      <title>Tolvane</title>\n      <annotation>Stream Title: Tolvane\nBitrate: 128</annotation>\n"
     "      <info>http://radio.example</info>\n    </track>\n  </trackList>\n</playlist>\n",
     {"http://radio.example:8000/live.ogg"}},
    {"xspf with a prefix, two tracks, one without location", TStreamContent::Xspf,
     "<x:playlist xmlns:x=\"http://xspf.org/ns/0/\"><x:trackList><x:track><x:title>t</x:title></x:track>"
     "<x:track><x:location> http://a.example/ </x:location></x:track>"
     "<x:track><x:location><![CDATA[live.mp3]]></x:location></x:track></x:trackList></x:playlist>",
     {"http://a.example/", "http://radio.example/lists/live.mp3"}},
    {"xspf that is not XML", TStreamContent::Xspf, "<playlist><trackList><track>", {}},
    {"not a playlist", TStreamContent::Audio, "http://a.example/\n", {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, PlaylistEntriesTest, testing::ValuesIn(PlaylistRows), RowName());

// The server's phrase is trimmed first, so a single blank counts as none and 404 gets its standard
// words. A code without standard words, such as 599, stands alone with no blank after it. Only the
// escape character itself is removed from a phrase; the printable "[31m" behind it stays.
TEST(HttpStatusTextTest, TheServersWordsOrTheStandardOnes)
{
    struct Row {
        int Code;
        QByteArray Phrase;
        const char* Expected;
    };
    const Row rows[] = {
        {401, "Authentication Required", "HTTP 401 Authentication Required"},
        {401, "", "HTTP 401 Unauthorized"},
        {404, " ", "HTTP 404 Not Found"},
        {502, "Bad Gateway\r", "HTTP 502 Bad Gateway"},
        {599, "", "HTTP 599"},
        {403, "No\x1b[31m entry", "HTTP 403 No[31m entry"},
    };
    for (const Row& row : rows) {
        // The loop runs inside one test, so this trace is what tells which row failed.
        SCOPED_TRACE(row.Expected);
        EXPECT_EQ(HttpStatusText(row.Code, row.Phrase), QString::fromLatin1(row.Expected));
    }
}

}   // namespace

namespace {

// An interleaved stream cut into pieces of every size: the audio comes out
// whole and in order, the metadata never.
TEST(IcyMetadataTest, MetadataBlocksAreTakenOutHoweverTheStreamIsCut)
{
    // Every 8 audio bytes are followed by one length byte that counts metadata in units of 16
    // bytes. The 28 audio bytes fill three intervals and leave 4 over, which gives 28 + 3 + 16 +
    // 32 = 79 bytes in all.
    const int interval = 8;
    const QByteArray audio = "AAAAAAAABBBBBBBBCCCCCCCCDDDD";
    QByteArray stream;
    stream += audio.mid(0, 8) + '\x01' + QByteArray("StreamTitle='x';", 16);
    // Appended as a char, the zero adds one byte; as a string literal it would add nothing and
    // every later block would be misread.
    stream += audio.mid(8, 8) + '\x00';   // no metadata this time
    stream += audio.mid(16, 8) + '\x02' + QByteArray(32, 'm');
    stream += audio.mid(24);
    // With pieces of 17, the first holds 8 audio bytes, the length byte and half of the 16
    // metadata bytes. The next starts with the other half, so the remover must remember how much
    // is left between calls. Pieces of 1 cut at every possible place.
    for (const qsizetype piece : {qsizetype(1), qsizetype(3), qsizetype(7), qsizetype(17), stream.size()}) {
        SCOPED_TRACE(piece);
        // The remover keeps its place in the stream, so each piece size needs a new one.
        TIcyMetadataRemover remover(interval);
        QByteArray out;
        // The last piece may be shorter: 79 bytes in pieces of 7 leave 2, and the minimum keeps
        // the read inside the array.
        for (qsizetype at = 0; at < stream.size(); at += piece)
            out += remover.Audio(stream.constData() + at, std::min(piece, stream.size() - at));
        EXPECT_EQ(out, audio);
    }
    // With interval 0 no byte may be taken for a length, so the same stream comes back whole, its
    // metadata blocks included.
    TIcyMetadataRemover none(0);
    EXPECT_EQ(none.Audio(stream.constData(), stream.size()), stream) << "without an interval, all is audio";
}

}   // namespace
