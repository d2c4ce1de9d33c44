#pragma once

// The window playing the station's endless stream from a local server, and
// what the playback tests watch and send: the status line's texts, a network
// that can answer no, and the listener's and the desktop's inputs.

#include "core/app_error.h"
#include "tests/ui/form_fixture.h"

#include <QObject>
#include <QTest>

#include <functional>

constexpr int StartTimeoutMs = 20000;

inline QByteArray ConfigWithStream(const QString& StreamAddress)
{
    return "<radioplayer><config><stream>" + StreamAddress.toUtf8() + "</stream></config></radioplayer>";
}

// Every text the status line shows, in order.
struct StatusLog {
    explicit StatusLog(TLabel* Status)
    {
        QObject::connect(Status, &TTextControl::TextChanged, &Context,
                         [this](const QString& text) { Texts.append(text); });
    }
    int Count(const QString& Text) const { return int(Texts.count(Text)); }
    QObject Context;
    QStringList Texts;
};

// A network that can be told to answer no.
class ScriptedNetworkState : public TNetworkState {
public:
    bool Connected = true;
    bool Wifi = true;
    bool Mobile = true;
    bool WifiThrows = false;
    bool IsConnected() override { return Connected; }
    bool IsWifiConnected() override
    {
        if (WifiThrows)
            throw EAppError(QStringLiteral("no network service"));
        return Wifi;
    }
    bool IsMobileConnected() override { return Mobile; }
};

class PlaybackTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        Server.ServeEndlessAudio("/stream.mp3", TestAudioLoop(), 12000);
    }

    void StartStation(const QString& StreamAddress)
    {
        ServeConfig(ConfigWithStream(StreamAddress));
        RunStartup();
    }

    bool WaitForStatus(const QString& Text, int TimeoutMs = StartTimeoutMs)
    {
        return QTest::qWaitFor([&] { return Form->PlayerStatus->Text() == Text; }, TimeoutMs);
    }
};

// The media keys as the window system delivers them, and the desktop's media
// controls (MPRIS) as their requests arrive.
using TInput = std::function<void(TForm1&)>;

const TInput StopKey = [](TForm1& Window) { EXPECT_TRUE(ReleaseKey(&Window, Qt::Key_MediaStop)); };
const TInput PlayPauseKey = [](TForm1& Window) { EXPECT_TRUE(ReleaseKey(&Window, Qt::Key_MediaTogglePlayPause)); };
const TInput NextKey = [](TForm1& Window) { EXPECT_TRUE(ReleaseKey(&Window, Qt::Key_MediaNext)); };
const TInput MprisPlay = [](TForm1& Window) { Window.MediaControlsPlay(); };
const TInput MprisStop = [](TForm1& Window) { Window.MediaControlsStop(); };
const TInput MprisPlayPause = [](TForm1& Window) { Window.MediaControlsPlayPause(); };
