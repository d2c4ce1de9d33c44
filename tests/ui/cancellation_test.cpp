// Waits that never hold the window: closing while pictures, documents or a
// start are on their way against servers that stall, trickle or never accept
// (at the default time-outs); a stop while "Connecting..." that leaves
// silence; a start that throws; late answers that change nothing; and the UI
// thread turning while the network is slow.
#include "tests/support/sanitizer_build.h"
#include "tests/support/stall_meter.h"
#include "tests/ui/live_fixture.h"

#include "core/key_codes.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>

#include <functional>

namespace {

// Well under the 5 s of the default time-outs, which a wait that ignored the
// cancel would run into, and loose enough for a loaded machine; bench/
// measures the real figures.
constexpr qint64 PromptMs = 1500;

// An answer held back until the test releases it, then served in full (an
// endless paced stream for audio).
class Gate {
public:
    Gate(LocalServer& Server, const std::string& Path, QByteArray Body, std::string ContentType)
        : FState(std::make_shared<State>())
    {
        Server.On(Path, [&Server, state = FState, Body, ContentType](const httplib::Request&,
                                                                      httplib::Response& response) {
            ++state->Requests;
            while (!state->Released && Server.SleepUnlessStopped(5)) {
            }
            if (ContentType != "audio/mpeg") {
                response.set_content(Body.toStdString(), ContentType);
                return;
            }
            response.set_chunked_content_provider(
                ContentType, [&Server, Body, at = qsizetype(0)](size_t, httplib::DataSink& sink) mutable {
                    const qsizetype chunk = std::min<qsizetype>(1200, Body.size() - at);
                    if (!sink.write(Body.constData() + at, size_t(chunk)))
                        return false;
                    at = (at + chunk) % Body.size();
                    Server.SleepUnlessStopped(100);
                    return !Server.Stopping();
                });
        });
    }
    int Requests() const { return FState->Requests; }
    void Release() { FState->Released = true; }

private:
    struct State {
        std::atomic<int> Requests{0};
        std::atomic<bool> Released{false};
    };
    std::shared_ptr<State> FState;
};

}   // namespace

class CancellationTest : public LiveTest {
protected:
    // The three kinds of server a wait must not be held by. Serve puts the
    // server's behaviour at a path and gives its address.
    struct BadServer {
        const char* Name;
        std::function<QString(const std::string& Path)> Serve;
        bool SeesRequests;   // false: the request never reaches a server
    };
    std::vector<BadServer> BadServers()
    {
        return {
            {"sends nothing",
             [this](const std::string& Path) {
                 Live.ServeDelayed(Path, QByteArray(), 60000);
                 return Live.URL(Path);
             },
             true},
            {"trickles a byte a second",
             [this](const std::string& Path) {
                 Live.ServeTrickle(Path, TestAudioLoop().left(4096), 1, "audio/mpeg");
                 return Live.URL(Path);
             },
             true},
            {"never accepts", [this](const std::string& Path) { return NeverAccepting.URL(Path); }, false},
        };
    }

    // The request for Path is under way at the bad server.
    bool UnderWay(const BadServer& Server, const std::string& Path, TBackgroundThreads& Threads)
    {
        if (!QTest::qWaitFor([&] { return Threads.Running() > 0; }, 5000))
            return false;
        if (Server.SeesRequests)
            return QTest::qWaitFor([&] { return Live.CountRequests(Path) > 0; }, 10000);
        // Nothing to observe while a connect hangs: a moment for it to begin.
        QTest::qWait(300);
        return true;
    }

    // How long closing and freeing the window takes.
    qint64 CloseAndFree()
    {
        QElapsedTimer clock;
        clock.start();
        Form->close();
        Form.reset();
        return clock.elapsed();
    }

    NeverAcceptingServer NeverAccepting;
};

TEST_F(CancellationTest, ClosingReturnsAtOnceWhateverTheNetworkDoes)
{
    enum class Under { ImageLoader, StreamStart, Configuration, OnNowPicture };
    const struct {
        const char* Name;
        Under What;
        std::string Path;
    } activities[] = {
        {"image loader", Under::ImageLoader, "/pics/tile.png"},
        {"start under way", Under::StreamStart, "/bad.mp3"},
        {"configuration on its way", Under::Configuration, "/livedata/radioplayer.xml"},
        {"On Now picture on its way", Under::OnNowPicture, "/now/picture.png"},
    };
    for (const auto& activity : activities) {
        for (const BadServer& server : BadServers()) {
            SCOPED_TRACE(std::string(activity.Name) + ", a server that " + server.Name);
            Live.ClearLog();
            Form = NewForm();
            Form->StartupTimer->SetEnabled(false);
            // The client keeps its default time-outs of 5 s.
            ASSERT_EQ(Form->NetHTTPClient1.ResponseTimeout, 5000);
            ASSERT_EQ(Form->NetHTTPClient1.ConnectionTimeout, 5000);
            const QString address = server.Serve(activity.Path);
            TBackgroundThreads* threads = nullptr;
            switch (activity.What) {
            case Under::ImageLoader:
                Form->ImageLoadQueue.Add(address, new TBitmap(Form.get()));
                Form->ImageLoadQueue.Add(address + "?again", new TBitmap(Form.get()));
                Form->ProcessImageList();
                threads = &Form->Work.ImageLoaderThreads;
                break;
            case Under::StreamStart:
                Form->Station.StreamURL = address;
                Form->PlayButtonClick(nullptr);
                threads = &Form->Work.StartupThreads;
                break;
            case Under::Configuration:
                Form->Station.StationBaseURL = address.left(address.size() - int(activity.Path.size()) + 1);
                Form->StartupTimer->Fire();
                threads = &Form->Work.DocumentFetches;
                break;
            case Under::OnNowPicture:
                Form->OnNowTileBitmap = new TBitmap(Form.get());
                Form->Playback.SetNowPlayingImageURL(address);
                Form->ImageTimer->Fire();
                threads = &Form->Work.PictureFetches;
                break;
            }
            ASSERT_TRUE(UnderWay(server, activity.Path, *threads));
            EXPECT_EQ(threads->Running(), 1);

            const qint64 closing = CloseAndFree();
            EXPECT_LT(closing, PromptMs * SanitizerSlowdown);
            std::cout << "[          ] " << activity.Name << ", a server that " << server.Name << ": closed in "
                      << closing << " ms\n";
        }
    }
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

TEST_F(CancellationTest, StopWhileConnectingLeavesSilenceAndTheNextStartPlays)
{
    const struct {
        const char* Name;
        std::function<void(TForm1&)> Stop;
    } stops[] = {
        {"the media stop key", [](TForm1& Window) { EXPECT_TRUE(ReleaseKey(&Window, Qt::Key_MediaStop)); }},
        {"the play/pause key",
         [](TForm1& Window) { EXPECT_TRUE(ReleaseKey(&Window, Qt::Key_MediaTogglePlayPause)); }},
        {"the stop button", [](TForm1& Window) { Window.StopButtonClick(Window.StopButton); }},
    };
    int round = 0;
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.Name);
        // A stream whose server answers only when the test lets it.
        const std::string path = "/held-" + std::to_string(round++) + ".mp3";
        Gate held(Server, path, TestAudioLoop(), "audio/mpeg");
        Form->Station.StreamURL = Server.URL(path);
        Form->PlayButtonClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return held.Requests() > 0; }, 10000));
        ASSERT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Connecting..."));

        stop.Stop(*Form);
        EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Stopped"));
        EXPECT_TRUE(Form->PlayButton->Visible());
        // The start ends without a word to the window, and nothing plays when
        // the server answers after all.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Work.StartupThreads.Running() == 0; }, PromptMs));
        held.Release();
        QCoreApplication::processEvents();
        EXPECT_NE(Form->MediaPlayer1->State(), TMediaState::Playing);
        EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Stopped"));
        EXPECT_TRUE(Form->PlayButton->Visible());
        EXPECT_FALSE(Form->StopButton->Visible());
        EXPECT_FALSE(Form->RestartTimer->Enabled());

        // The cancel was that start's alone: the next one plays.
        Form->Station.StreamURL = Server.URL("/stream.mp3");
        Form->PlayButtonClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Form->PlayerStatus->Text() == QStringLiteral("Playing"); }, 20000));
        Form->StopButtonClick(nullptr);
    }
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

TEST_F(CancellationTest, StartThatThrowsEndsInTheFailureStep)
{
    Form->Station.StreamURL = Server.URL("/stream.mp3");
    Form->Options.OpenStream = [](TMediaPlayer&, const QString&) { throw std::runtime_error("the back end broke"); };
    Form->PlayButtonClick(nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Form->PlayerStatus->Text() == QStringLiteral("Failed to Connect"); }, 5000));
    EXPECT_TRUE(Form->PlayButton->Visible());
    EXPECT_FALSE(Form->StopButton->Visible());
    EXPECT_FALSE(Form->RestartTimer->Enabled());
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

TEST_F(CancellationTest, APollThatArrivesAfterAStopChangesNothing)
{
    StartPlaying();
    EndLoading();
    Gate held(Live, "/nowplaying.xml", NowPlayingDocument("Late Song", Live.URL("/late.png")), "text/xml");
    Form->MetaDataTimerTimer(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.Requests() > 0; }, 10000));

    Form->StopButtonClick(nullptr);
    held.Release();
    ASSERT_TRUE(PollArrived());
    QCoreApplication::processEvents();
    EXPECT_EQ(Form->MetaData->Text(), QStringLiteral("Tolvane Radio "));
    EXPECT_EQ(Form->Playback.NowPlayingText(), QStringLiteral("Tolvane Radio "));
    EXPECT_NE(Form->Playback.NowPlayingImageURL(), Live.URL("/late.png"));
    EXPECT_FALSE(Form->MetaDataTimer->Enabled());
    EXPECT_FALSE(Form->ImageTimer->Enabled());
}

// While the configuration is on its way the window shows "Loading..." at 5
// and keeps turning; the rest of the reload follows in its order once it is in.
TEST_F(CancellationTest, ReloadWaitsForItsDocumentsWithoutHoldingTheWindow)
{
    Gate config(Server, "/livedata/radioplayer.xml",
                "<radioplayer><config><stream>" + Server.URL("/stream.mp3").toUtf8() +
                    "</stream></config></radioplayer>",
                "text/xml");
    Gate update(Server, "/livedata/radioplayerupdate.xml", "<update><Version>1</Version></update>", "text/xml");

    QElapsedTimer clock;
    clock.start();
    Form->StartupTimer->Fire();
    EXPECT_LT(clock.elapsed(), PromptMs * SanitizerSlowdown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return config.Requests() > 0; }, 10000));
    // The window answers while the document is held back.
    bool ticked = false;
    QTimer::singleShot(10, Form.get(), [&] { ticked = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticked; }, 2000));
    EXPECT_EQ(Form->NoDataMsg->Text(), QStringLiteral("Loading..."));
    EXPECT_EQ(Form->LoadProgress->Value(), 5);
    EXPECT_EQ(Form->Work.StartupThreads.Running(), 0);

    config.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return update.Requests() > 0; }, 10000));
    EXPECT_EQ(Form->LoadProgress->Value(), 15);
    EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Connecting..."));   // the design's text: no start yet
    EXPECT_EQ(Form->Work.StartupThreads.Running(), 0);

    update.Release();
    ASSERT_TRUE(DocumentsArrived());
    // Bar at 20, the start and the image loader under way (or done already).
    EXPECT_GE(Form->LoadProgress->Value(), 20);
    EXPECT_FALSE(Form->PlayButton->Visible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->NoDataMsg->Visible(); }, 20000));
    EXPECT_EQ(Form->LoadProgress->Value(), 100);
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

// The longest the UI thread goes without turning its event loop while the
// On Now picture trickles in and the now-playing server never answers.
TEST_F(CancellationTest, WindowKeepsTurningWhileTheNetworkIsSlow)
{
    const int seconds = qEnvironmentVariableIntValue("TOLVANE_STALL_TEST_SECONDS") > 0
                            ? qEnvironmentVariableIntValue("TOLVANE_STALL_TEST_SECONDS")
                            : 12;
    Live.ServeTrickle("/now/trickle.png", PngPicture(Qt::red, 64, 64), 2, "image/png");
    Live.ServeDelayed("/nowplaying.xml", QByteArray(), 120000);
    StartPlaying();
    EndLoading();
    Form->OnNowTileBitmap = new TBitmap(Form.get());
    Form->Playback.SetNowPlayingImageURL(Live.URL("/now/trickle.png"));
    // The poll and the picture again and again: each starts while the last is still on its way.
    Form->MetaDataTimer->SetInterval(1000);
    Form->MetaDataTimerTimer(nullptr);
    QTimer picture;
    picture.setInterval(3000);
    QObject::connect(&picture, &QTimer::timeout, Form.get(), [&] { Form->ImageTimer->Fire(); });
    picture.start();
    Form->ImageTimer->Fire();

    TStallMeter stalls;
    QTest::qWait(seconds * 1000);
    stalls.Stop();
    picture.stop();
    const double longestStall = stalls.LongestMs();

    EXPECT_GT(Live.CountRequests("/nowplaying.xml"), 1);
    EXPECT_GT(Live.CountRequests("/now/trickle.png"), 1);
    // A fetch on the UI thread would hold it for 5 s and more.
    EXPECT_LT(longestStall, 500 * SanitizerSlowdown);
    std::cout << "[          ] " << seconds << " s with a trickling picture and a silent poll: longest stall "
              << longestStall << " ms\n";
    EXPECT_LT(CloseAndFree(), PromptMs * SanitizerSlowdown);
}
