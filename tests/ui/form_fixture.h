#pragma once

// A main window pointed at a local test station, with the error report
// recorded instead of shown, and the desktop's services of its own (the media
// controls off any bus until a test registers them, the sleep lock on the
// system bus the tests' environment leaves unreachable).

#include "platform/mpris/mpris_service.h"
#include "platform/power/sleep_inhibitor.h"
#include "tests/support/local_server.h"
#include "ui/main/Unit1.h"
#include "ui/toolkit/error_report.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// Sends a key release as the window system would and says whether it was consumed.
inline bool ReleaseKey(QWidget* Window, int Key)
{
    QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier);
    QCoreApplication::sendEvent(Window, &release);
    return release.isAccepted();
}

// The playback controller as a playing step leaves it (the stop image
// shows), or as the listener's stop does, without any stream: for cases that
// stand for a window in that state. The timers the playing step switches on
// are off again, so no tick of theirs runs into the case.
inline void EnterPlaying(TForm1& Window)
{
    Window.Playback.StartSucceeded();
    Window.RestartTimer->SetEnabled(false);
    Window.MetaDataTimer->SetEnabled(false);
}

inline void EnterStopped(TForm1& Window)
{
    Window.Playback.Stop();
}

class ErrorRecorder {
public:
    ErrorRecorder()
    {
        FPrevious = SetErrorReporter([this](const QString& message) { Messages.append(message); });
    }
    ~ErrorRecorder() { SetErrorReporter(FPrevious); }
    QStringList Messages;

private:
    TErrorReporter FPrevious;
};

class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window reads its station address when it is built.
        qputenv("TOLVANE_STATION_URL", Server.BaseURL().toUtf8());
        Form = NewForm();
    }
    void TearDown() override
    {
        Form.reset();
        qunsetenv("TOLVANE_STATION_URL");
    }

    // A window handed this test's services. A window made to replace another
    // is made once the other has gone, so that the services follow the new one.
    std::unique_ptr<TForm1> NewForm()
    {
        Form.reset();
        TForm1Options options;
        options.MediaControls = &MediaControls;
        options.SleepInhibitor = &SleepInhibitor;
        return std::make_unique<TForm1>(nullptr, std::move(options));
    }

    // Serves a configuration document at the path the window fetches.
    void ServeConfig(const QByteArray& Document)
    {
        Server.ServeText("/livedata/radioplayer.xml", Document);
    }

    // The reload as the start-up timer runs it, through the timer's error guard,
    // until its documents have arrived and been applied (as far as they go):
    // from here on playback and the image loader run on their own.
    void RunStartup()
    {
        Form->StartupTimer->Fire();
        ASSERT_TRUE(DocumentsArrived());
    }

    // The documents the window fetches off the UI thread have all arrived and
    // their steps have run (or were dropped).
    bool DocumentsArrived(int TimeoutMs = 20000)
    {
        return QTest::qWaitFor([this] { return Form->Work.DocumentFetches.Running() == 0; }, TimeoutMs);
    }

    LocalServer Server;
    ErrorRecorder Errors;
    TMprisService MediaControls;
    TSleepInhibitor SleepInhibitor;
    std::unique_ptr<TForm1> Form;
};
