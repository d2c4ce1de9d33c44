#pragma once

// A main window for the now-playing, picture and background tests: the
// start-up timer is off (the tests call the handlers themselves), a local
// stream plays on demand, and a second server carries the station's live
// documents and pictures so that it can fail while the stream goes on.

#include "tests/support/picture_bytes.h"
#include "tests/support/test_pictures.h"
#include "tests/ui/form_fixture.h"

#include <httplib.h>

#include <QTest>

#include <atomic>
#include <memory>

// The colour of a bitmap's first pixel, to tell pictures apart.
inline QColor FirstPixel(const TBitmap* Bitmap)
{
    return Bitmap->IsEmpty() ? QColor() : Bitmap->Image().pixelColor(0, 0);
}

inline QByteArray NowPlayingDocument(const QString& Line, const QString& ImageURL)
{
    return "<nowplaying><LIVETEXT>" + Line.toHtmlEscaped().toUtf8() + "</LIVETEXT><LIVEURL>" +
           ImageURL.toHtmlEscaped().toUtf8() + "</LIVEURL></nowplaying>";
}

// A path whose answer waits until the test releases it, so the test can look
// at the window while the loader thread is inside that download.
class PictureGate {
public:
    PictureGate(LocalServer& Server, const std::string& Path, QByteArray Picture) : FState(std::make_shared<State>())
    {
        Server.On(Path, [&Server, state = FState, Picture](const httplib::Request&, httplib::Response& response) {
            state->Requested = true;
            while (!state->Released && Server.SleepUnlessStopped(5)) {
            }
            response.set_content(Picture.toStdString(), "image/png");
        });
    }
    bool Requested() const { return FState->Requested; }
    void Release() { FState->Released = true; }

private:
    struct State {
        std::atomic<bool> Requested{false};
        std::atomic<bool> Released{false};
    };
    std::shared_ptr<State> FState;
};

class LiveTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        Form->StartupTimer->SetEnabled(false);
        Server.ServeEndlessAudio("/stream.mp3", TestAudioLoop(), 12000);
        Form->Station.MetaDataURL = Live.URL("/nowplaying.xml");
    }

    // The stream playing, as after a playing step.
    void StartPlaying()
    {
        Form->MediaPlayer1->SetFileName(Server.URL("/stream.mp3"));
        Form->MediaPlayer1->Play();
        ASSERT_EQ(Form->MediaPlayer1->State(), TMediaState::Playing);
    }

    void ServeNowPlaying(const QByteArray& Body, int Status = 200)
    {
        Live.ServeText("/nowplaying.xml", Body, "text/xml; charset=utf-8", Status);
    }

    // The loading screen gone, as the image loader's last step leaves it.
    void EndLoading() { Form->Loading.Finish(); }

    // The poll on its way (if any) has arrived and its steps have run.
    bool PollArrived(int TimeoutMs = 15000)
    {
        return QTest::qWaitFor([this] { return Form->Work.NowPlayingPolls.Running() == 0; }, TimeoutMs);
    }
    // Likewise the On Now picture.
    bool PictureArrived(int TimeoutMs = 15000)
    {
        return QTest::qWaitFor([this] { return Form->Work.PictureFetches.Running() == 0; }, TimeoutMs);
    }

    LocalServer Live;
};
