#pragma once

// The one seam of the main window beyond its design: what its maker hands in
// (TForm1Options) and what runs off the UI thread on its behalf (TForm1Work).
// The player's composition root (app/player_start.cpp) hands in the desktop's
// services; tests and benches hand in their own and set the knobs below, and
// wait on the work sets for what they started to end. Nothing else of the
// window is public but its components, its handlers and the state its design
// names.

#include "core/document_limits.h"
#include "platform/media/media_player.h"
#include "platform/threads/background_threads.h"
#include "ui/toolkit/error_report.h"

#include <QDate>
#include <QString>

#include <functional>

class TMprisService;
class TSleepInhibitor;

struct TForm1Options {
    // ---- Services, bound when the window is built; each outlives the window ----
    // The desktop's media controls: they show what the playback controller
    // signals, and their requests run the window's handlers. None: no media controls.
    TMprisService* MediaControls = nullptr;
    // Keeps the computer awake while the stream plays. None: nothing is held.
    TSleepInhibitor* SleepInhibitor = nullptr;

    // ---- Knobs, read each time they are used ----
    // How a start-up thread opens the stream (tests make it fail or hold it).
    std::function<void(TMediaPlayer& Player, const QString& Address)> OpenStream =
        [](TMediaPlayer& Player, const QString& Address) { Player.SetFileName(Address); };
    // The local date whose weekday selects the day first shown.
    std::function<QDate()> ScheduleToday = &QDate::currentDate;
    // The longest one now-playing poll may take, request to last byte (ms):
    // well inside the 20-second tick, so that a slow answer is a failed poll
    // and the next tick finds no poll on its way.
    int NowPlayingPollTimeout = DocumentLimits::NowPlayingTransferMs;
    // The image loader's downloads: how many run at once (each on its own
    // connection), and how long one picture's whole transfer may take before
    // the logo stands in for it.
    int PictureConnections = 4;
    int PictureTransferMs = DocumentLimits::PictureTransferMs;
};

// The window's runs off the UI thread, one set per kind. The window cancels
// and waits for them when it closes and when it goes (startup.cpp); a step
// they hand to the UI thread runs through the window's error guard.
struct TForm1Work {
    // The reload's documents (configuration, schedules, update).
    TBackgroundThreads DocumentFetches{&RunGuarded};
    // The now-playing polls and the On Now pictures on their way.
    TBackgroundThreads NowPlayingPolls{&RunGuarded};
    TBackgroundThreads PictureFetches{&RunGuarded};
    // The image loader, one thread per run.
    TBackgroundThreads ImageLoaderThreads{&RunGuarded};
    // The stream's starts and the resumes after a phone call.
    TBackgroundThreads StartupThreads{&RunGuarded};
};
