// The demo station as the player meets it: the real demo-station process on a
// free port, read over HTTP. These tests guard what the run script and the
// player's manual testing rely on: a configuration that points at the server
// itself, every picture it names, the update switch, and a stream that plays
// in real time for each listener and ends when the server stops.

#include "tests/support/demo_station_process.h"

#include <httplib.h>
#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int BytesPerSecond = 12000;   // the 96 kbit/s loop
// Two seconds of audio, 2 * 12000 = 24000 bytes, expected ahead of real time at the start of a
// stream.
constexpr int BurstBytes = 2 * BytesPerSecond;

// Status stays 0 when no response arrived, which no HTTP answer can be mistaken for.
struct Fetched {
    int Status = 0;
    std::string ContentType;
    std::string Body;
};

httplib::Client ClientFor(const DemoStationProcess& Station)
{
    httplib::Client client("127.0.0.1", Station.Port());
    client.set_connection_timeout(5, 0);
    // This bounds each wait for data and not the whole transfer, so an endless stream can be read
    // for longer than five seconds as long as bytes keep coming.
    client.set_read_timeout(5, 0);
    return client;
}

Fetched Get(const DemoStationProcess& Station, const std::string& Path)
{
    auto client = ClientFor(Station);
    const auto result = client.Get(Path);
    // The result is empty only when the exchange itself failed; a 404 is still a result and keeps
    // its status and body.
    if (!result)
        return {};
    return {result->status, result->get_header_value("Content-Type"), result->body};
}

// The path of an address on the station itself, or empty for any other address.
std::string PathOnStation(const DemoStationProcess& Station, const std::string& Address)
{
    if (!Address.starts_with(Station.StationURL()))
        return {};
    // The station's URL is taken to end in a slash, so the leading one is put back: the URL
    // followed by "stream/tolvane.mp3" gives "/stream/tolvane.mp3".
    return "/" + Address.substr(Station.StationURL().size());
}

std::string LoopStart(std::size_t Length)
{
    std::ifstream in(TOLVANE_DEMO_ROOT "/audio/tolvane-loop.mp3", std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    // A loop shorter than Length is returned whole, and one that cannot be opened gives an empty
    // string.
    return bytes.substr(0, Length);
}

// GoogleTest builds a new fixture for each test, so each one gets its own server process, and the
// test that stops its server cannot disturb the others.
class DemoStationTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Station.Listening()) << "demo-station did not report its address"; }

    // Fetches a station document and parses it; a failure is recorded.
    pugi::xml_document Document(const std::string& Path)
    {
        SCOPED_TRACE(Path);
        pugi::xml_document document;
        const Fetched fetched = Get(Station, Path);
        // ASSERT macros work only in functions that return void, so these are EXPECT. After a
        // failed fetch the caller gets an empty document, whose missing nodes read as empty
        // strings instead of crashing.
        EXPECT_EQ(fetched.Status, 200);
        EXPECT_EQ(fetched.ContentType, "text/xml; charset=utf-8");
        EXPECT_TRUE(document.load_buffer(fetched.Body.data(), fetched.Body.size()));
        return document;
    }

    DemoStationProcess Station;
};

TEST_F(DemoStationTest, ConfigurationPointsAtTheServerItselfAndHoldsEveryEntryType)
{
    const auto document = Document("/livedata/radioplayer.xml");
    const pugi::xml_node root = document.document_element();
    const pugi::xml_node config = root.child("config");

    // An address on another host becomes an empty path, so this one comparison checks both the
    // server and the path.
    EXPECT_EQ(PathOnStation(Station, config.child_value("stream")), "/stream/tolvane.mp3");
    EXPECT_EQ(PathOnStation(Station, config.child_value("metadata")), "/livedata/nowplaying.xml");
    EXPECT_STREQ(config.child_value("homebutton"), "true");
    EXPECT_GE(std::distance(root.child("adverts").children("advert").begin(),
                            root.child("adverts").children("advert").end()), 2);

    struct Expected {
        const char* Type;
        int Count;
    };
    for (const Expected& expected : {Expected{"photo", 1}, Expected{"advert", 1}, Expected{"contacts", 1},
                                     Expected{"schedule", 1}, Expected{"HTML", 2}, Expected{"INFO", 2}}) {
        SCOPED_TRACE(expected.Type);
        int count = 0;
        for (const pugi::xml_node entry : root.children(expected.Type)) {
            ++count;
            EXPECT_STREQ(entry.child_value("visible"), "true");
        }
        // The count is exact, so a surplus entry fails just as a missing one does.
        EXPECT_EQ(count, expected.Count);
    }

    // One web link opens inside the player, the other outside.
    std::vector<std::string> external;
    for (const pugi::xml_node link : root.children("HTML"))
        external.emplace_back(link.child_value("external"));
    // Comparing whole lists fixes the number and the document order too: "true" before "false"
    // would fail.
    EXPECT_EQ(external, (std::vector<std::string>{"false", "true"}));

    const pugi::xml_node contacts = root.child("contacts");
    for (const char* field : {"Email", "Phone", "Facebook", "Twitter", "Instagram", "Address1", "Address2",
                              "Address3", "Address4", "FacebookLink", "TwitterLink", "InstagramLink", "icon",
                              "title"}) {
        SCOPED_TRACE(field);
        // A missing element and an empty one both read as "", so this catches either.
        EXPECT_STRNE(contacts.child_value(field), "");
    }
    for (const char* link : {"FacebookLink", "TwitterLink", "InstagramLink"}) {
        SCOPED_TRACE(link);
        EXPECT_NE(std::string(contacts.child_value(link)).find(".example.com/"), std::string::npos);
    }

    for (const pugi::xml_node info : root.children("INFO")) {
        SCOPED_TRACE(info.child_value("title"));
        EXPECT_TRUE(info.child("Text"));
        const std::string size = info.child_value("Size");
        const std::string colour = info.child_value("Colour");
        // Needed beside the digits check below, which an empty size would pass because it has no
        // wrong character to find.
        EXPECT_FALSE(size.empty());
        EXPECT_EQ(size.find_first_not_of("0123456789"), std::string::npos);
        EXPECT_EQ(colour.size(), 8u) << "alpha, red, green, blue";
        EXPECT_EQ(colour.find_first_not_of("0123456789abcdefABCDEF"), std::string::npos);
    }
}

TEST_F(DemoStationTest, EveryAddressTheDocumentsNameIsServed)
{
    const auto config = Document("/livedata/radioplayer.xml");
    const pugi::xml_node root = config.document_element();
    // Folder values lack the leading slash of a request path but must bring their own trailing
    // one, since file names are appended directly: "images/icons/" and "a.png" give
    // "/images/icons/a.png".
    const std::string icons = std::string("/") + root.child("config").child_value("icons");
    const std::string adverts = std::string("/") + root.child("adverts").child_value("images");

    std::vector<std::string> pictures;
    for (const pugi::xml_node advert : root.child("adverts").children("advert"))
        pictures.push_back(adverts + advert.child_value());
    for (const pugi::xml_node entry : root.children()) {
        // The first character of an absent or empty value is the terminating zero, so entries
        // without an icon add no picture.
        if (*entry.child_value("icon"))
            pictures.push_back(icons + entry.child_value("icon"));
        if (*entry.child_value("image"))   // an advert entry with its own picture: from the icon folder when it links
            pictures.push_back((*entry.child_value("link") ? icons : adverts) + entry.child_value("image"));
    }

    const pugi::xml_node scheduleEntry = root.child("schedule");
    // The schedule is reached through the address in the configuration, so a wrong source fails
    // here even if the schedule itself is served elsewhere.
    const auto schedule = Document(std::string("/") + scheduleEntry.child_value("source"));
    const std::string showPictures = std::string("/") + scheduleEntry.child_value("images");
    for (const pugi::xml_node day : schedule.document_element().children("Day")) {
        for (const pugi::xml_node show : day.children("show")) {
            if (*show.child_value("image"))
                pictures.push_back(showPictures + show.child_value("image"));
        }
    }

    const auto nowPlaying = Document("/livedata/nowplaying.xml");
    EXPECT_STRNE(nowPlaying.document_element().child_value("LIVETEXT"), "");
    // Unlike the folder values above, this is a full address, so it has to be cut down to a path
    // before it can be fetched.
    const std::string nowPlayingPicture =
        PathOnStation(Station, nowPlaying.document_element().child_value("LIVEURL"));
    EXPECT_FALSE(nowPlayingPicture.empty());
    pictures.push_back(nowPlayingPicture);

    // Keeps the loop below from passing with little to check, for instance when renamed elements
    // leave the list almost empty. A picture named twice counts twice.
    EXPECT_GE(pictures.size(), 20u);
    for (const std::string& picture : pictures) {
        SCOPED_TRACE(picture);
        const Fetched fetched = Get(Station, picture);
        EXPECT_EQ(fetched.Status, 200);
        EXPECT_EQ(fetched.ContentType, "image/png");
        // These are the eight bytes that open a PNG file, so a text body sent under the picture
        // type would still fail.
        EXPECT_TRUE(fetched.Body.starts_with("\x89PNG\r\n\x1a\n"));
    }

    for (const pugi::xml_node link : root.children("HTML")) {
        const std::string page = PathOnStation(Station, link.child_value("source"));
        SCOPED_TRACE(link.child_value("source"));
        // Ends the test here, because an empty path has no page to fetch.
        ASSERT_FALSE(page.empty()) << "the demo's web links stay on the demo server";
        const Fetched fetched = Get(Station, page);
        EXPECT_EQ(fetched.Status, 200);
        EXPECT_EQ(fetched.ContentType, "text/html; charset=utf-8");
    }

    const Fetched playlist = Get(Station, "/stream/tolvane.m3u");
    EXPECT_EQ(playlist.Status, 200);
    // The line break is part of the search, so an address that merely starts with the configured
    // stream does not match.
    EXPECT_NE(playlist.Body.find(std::string(root.child("config").child_value("stream")) + "\n"), std::string::npos);
}

TEST_F(DemoStationTest, ScheduleHasSevenDaysOfShows)
{
    const auto schedule = Document("/livedata/schedule.xml");
    int days = 0;
    for (const pugi::xml_node day : schedule.document_element().children("Day")) {
        ++days;
        SCOPED_TRACE(day.child_value("name"));
        EXPECT_STRNE(day.child_value("name"), "");
        EXPECT_TRUE(day.child("show"));
    }
    EXPECT_EQ(days, 7);
}

TEST_F(DemoStationTest, UnknownAndEscapingPathsAreNotFound)
{
    // The audio and announce-update paths name folders beside the served one, and "/station/..."
    // repeats the served folder's own name. "%2e%2e" is ".." once decoded, so those rows test the
    // path after decoding. The last row shows that the stream answers to its whole path and not to
    // a prefix.
    for (const char* path : {"/", "/nothing.xml", "/livedata", "/livedata/", "/images/icons/missing.png",
                             "/audio/tolvane-loop.mp3", "/announce-update/livedata/radioplayerupdate.xml",
                             "/station/livedata/radioplayer.xml", "/../demo/CMakeLists.txt",
                             "/%2e%2e/CMakeLists.txt", "/livedata/%2e%2e/%2e%2e/CMakeLists.txt",
                             "/.hidden.xml", "/livedata/radioplayer.xml/", "/stream/tolvane.mp3x"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Get(Station, path).Status, 404);
    }
}

// Reads the stream for Duration, noting how many bytes had come at each moment.
struct Listening {
    std::string ContentType;
    std::string Bytes;
    std::vector<std::pair<double, std::size_t>> Progress;   // seconds since the request, bytes so far
};

// Reads until the receiver returns false, which makes the client drop the connection. The time is
// checked only when data arrives, so the call can run past Duration by one wait, itself bounded by
// the client's read timeout.
Listening Listen(const DemoStationProcess& Station, std::chrono::milliseconds Duration)
{
    Listening heard;
    auto client = ClientFor(Station);
    const auto started = Clock::now();
    client.Get(
        "/stream/tolvane.mp3",
        [&](const httplib::Response& Response) {
            heard.ContentType = Response.get_header_value("Content-Type");
            return true;
        },
        [&](const char* Data, std::size_t Length) {
            heard.Bytes.append(Data, Length);
            const std::chrono::duration<double> elapsed = Clock::now() - started;
            // The size is taken after the append, so each point includes the chunk that has just
            // come.
            heard.Progress.emplace_back(elapsed.count(), heard.Bytes.size());
            return elapsed < Duration;
        });
    return heard;
}

TEST_F(DemoStationTest, StreamSendsABurstThenKeepsToRealTime)
{
    // Long enough to leave about 2.5 seconds after the one-second mark used below, where at least
    // 2.0 are required.
    const Listening heard = Listen(Station, 3500ms);
    ASSERT_FALSE(heard.Progress.empty());
    EXPECT_EQ(heard.ContentType, "audio/mpeg");
    // Fails as well when fewer bytes than the burst arrived, since the shorter string differs in
    // length.
    EXPECT_EQ(heard.Bytes.substr(0, BurstBytes), LoopStart(BurstBytes));

    std::size_t withinHalfASecond = 0;
    for (const auto& [seconds, bytes] : heard.Progress) {
        if (seconds <= 0.5)
            withinHalfASecond = bytes;
        // Never ahead of the burst plus real time (plus one write in flight).
        EXPECT_LE(double(bytes), BurstBytes + BytesPerSecond * seconds + 4800) << "at " << seconds << " s";
    }
    // Nine tenths of 24000 is 21600 bytes. The value is the total at the last point within the
    // first half second.
    EXPECT_GE(withinHalfASecond, std::size_t(BurstBytes) * 9 / 10);

    // After the burst: the audio's own rate, measured over the last two seconds or more.
    const auto afterBurst = std::find_if(heard.Progress.begin(), heard.Progress.end(),
                                         [](const auto& point) { return point.first >= 1.0; });
    // Must come before afterBurst is dereferenced: a stream that broke off within a second has no
    // such point.
    ASSERT_NE(afterBurst, heard.Progress.end());
    const auto& last = heard.Progress.back();
    ASSERT_GE(last.first - afterBurst->first, 2.0);
    // From 36000 bytes at 1.0 s to 66000 at 3.5 s, for example, is 30000 / 2.5 = 12000 bytes a
    // second. The tolerance below accepts 9600 to 14400.
    const double rate = double(last.second - afterBurst->second) / (last.first - afterBurst->first);
    EXPECT_NEAR(rate, BytesPerSecond, BytesPerSecond * 0.2);
}

TEST_F(DemoStationTest, EveryListenerHearsTheLoopFromItsStart)
{
    std::thread first([&] { Listen(Station, 2500ms); });
    std::this_thread::sleep_for(1s);   // the first listener is well into its stream
    // Half a second is enough because the burst is expected within it. If listeners shared one
    // position, these bytes would come from further into the loop.
    const Listening second = Listen(Station, 500ms);
    // Joined before any check, and nothing in between may leave the test, because destroying a
    // thread that is still joinable ends the whole program.
    first.join();
    EXPECT_EQ(second.Bytes.substr(0, BurstBytes), LoopStart(BurstBytes));
}

TEST_F(DemoStationTest, StopsPromptlyOnSigtermWhileSomeoneListens)
{
    // Atomic because the listener thread adds to it while the test thread polls it.
    std::atomic<std::size_t> received{0};
    std::thread listener([&] {
        auto client = ClientFor(Station);
        client.Get("/stream/tolvane.mp3", [&](const char*, std::size_t Length) {
            received += Length;
            return true;   // listens until the server ends the stream
        });
    });
    // Bounds the wait, so a server that sends nothing fails the check below instead of hanging the
    // test.
    const auto deadline = Clock::now() + 5s;
    while (received < std::size_t(BurstBytes) && Clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    // An ASSERT would return here with the listener thread still running and unjoined, which would
    // end the test program.
    EXPECT_GE(received, std::size_t(BurstBytes));

    const auto stopping = Clock::now();
    EXPECT_EQ(Station.Stop(3s), 0);
    // The receiver never refuses data, so this returns only once the stream has ended, and the
    // time checked below covers the listener's release as well as the server's exit.
    listener.join();
    EXPECT_LT(Clock::now() - stopping, 3s);
}

TEST(DemoStationCommandLine, UpdateDocumentAnnouncesANewerBuildOnlyWhenAsked)
{
    struct Case {
        const char* Name;
        std::vector<std::string> Arguments;
        bool Announces;
    };
    // Each row starts its own server, since the switch is given on the command line.
    for (const Case& row : {Case{"default", {}, false}, Case{"--announce-update", {"--announce-update"}, true}}) {
        SCOPED_TRACE(row.Name);
        DemoStationProcess station(row.Arguments);
        ASSERT_TRUE(station.Listening());
        const Fetched fetched = Get(station, "/livedata/radioplayerupdate.xml");
        EXPECT_EQ(fetched.Status, 200);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_buffer(fetched.Body.data(), fetched.Body.size()));
        const pugi::xml_node root = document.document_element();
        // The player's own build is "4"; a newer one sorts after it as text.
        EXPECT_EQ(std::string(root.first_child().name()), "Version");
        // This is a comparison of text, so "5" is newer than "4" but "10" is not. A missing
        // version reads as "", which would satisfy the default row; the check of the first
        // element's name rules that out.
        EXPECT_EQ(std::string(root.child_value("Version")) > "4", row.Announces);
        EXPECT_TRUE(root.first_child().next_sibling()) << "at least one message line";
    }
}

TEST(DemoStationCommandLine, ABusyPortEndsTheServerWithAnError)
{
    DemoStationProcess first;
    ASSERT_TRUE(first.Listening());
    // The first server has to stay alive through this test, because it is what keeps the port
    // taken.
    DemoStationProcess second({"--port", std::to_string(first.Port())});
    EXPECT_FALSE(second.Listening());
    // The exit code is checked too, so a server that gave up quietly with 0 would fail.
    EXPECT_EQ(second.WaitForExit(5s), 1);
}

}   // namespace
