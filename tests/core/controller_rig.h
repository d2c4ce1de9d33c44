#pragma once

// The playback controller with a back end and a network of the test's own:
// starts wait until the test finishes them, the player plays when they end
// well, and every command the controller gives (to the back end or by its
// signals) is written down in order beside the status line's texts. No
// window, no media library, no event loop.

#include "core/app_error.h"
#include "core/loading_screen.h"
#include "core/playback_controller.h"
#include "core/station_addresses.h"
#include "tests/support/playback_phase_name.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <vector>

class FakeBackEnd final : public IPlaybackBackEnd, public INetworkQuestions {
public:
    explicit FakeBackEnd(QStringList& Commands) : FCommands(Commands) {}

    // The player.
    bool Playing = false;
    bool HasMedia = false;
    double PlayerVolume = 1.0;
    // The network's answers.
    bool Connected = true;
    bool Wifi = true;
    bool Mobile = true;
    bool Unanswered = false;   // the Wi-Fi question raises
    // The address the last start opened.
    QString LastAddress;

    bool PlayerPlaying() const override { return Playing; }
    bool PlayerHasMedia() const override { return HasMedia; }
    bool StartsRunning() const override { return !FStarts.empty(); }
    double Volume() const override { return PlayerVolume; }

    TCancelToken StartStream(const QString& Address, std::function<void(bool Playing)> Outcome) override
    {
        FCommands.append(QStringLiteral("start"));
        LastAddress = Address;
        auto token = std::make_shared<TCancellation>();
        FStarts.push_back({token, std::move(Outcome)});
        return token;
    }
    void StopPlayer() override
    {
        FCommands.append(QStringLiteral("stop player"));
        Playing = false;
        // A start given up ends its open here and leaves the player.
        std::erase_if(FStarts, [](const TStart& Start) { return Start.Token->Cancelled(); });
    }
    void ResumePlayer() override
    {
        FCommands.append(QStringLiteral("resume player"));
        Playing = HasMedia;
    }
    void SetVolume(double Volume) override
    {
        FCommands.append(QStringLiteral("volume %1").arg(Volume));
        PlayerVolume = Volume;
    }

    bool IsConnected() override { return Connected; }
    bool IsWifiConnected() override
    {
        if (Unanswered)
            throw EAppError(QStringLiteral("no network service"));
        return Wifi;
    }
    bool IsMobileConnected() override { return Mobile; }

    // Every start under way ends: the stream opens and plays (Opens), or the
    // open fails. A start that was given up hands back nothing.
    void FinishStarts(bool Opens = true)
    {
        while (!FStarts.empty()) {
            TStart start = std::move(FStarts.front());
            FStarts.erase(FStarts.begin());
            if (start.Token->Cancelled())
                continue;
            Playing = Opens;
            HasMedia = Opens;
            start.Outcome(Opens);
        }
    }

private:
    struct TStart {
        TCancelToken Token;
        std::function<void(bool)> Outcome;
    };
    QStringList& FCommands;
    std::vector<TStart> FStarts;
};

// The controller and all it works with, its commands and texts written down.
struct ControllerRig {
    ControllerRig()
    {
        Station.StationBaseURL = QStringLiteral("https://radio.example/");
        Station.StreamURL = QStringLiteral("https://radio.example/live.mp3");
        const auto note = [this](const char* Command) { return [this, Command] { Commands.append(Command); }; };
        QObject::connect(&Controller, &TPlaybackController::StatusChanged,
                         [this](const QString& Text) { Texts.append(Text); });
        QObject::connect(&Controller, &TPlaybackController::WatchdogSwitched, [this](bool On) {
            Commands.append(On ? QStringLiteral("watchdog on") : QStringLiteral("watchdog off"));
        });
        QObject::connect(&Controller, &TPlaybackController::NowPlayingPollSwitched, [this](bool On) {
            Commands.append(On ? QStringLiteral("poll on") : QStringLiteral("poll off"));
        });
        QObject::connect(&Controller, &TPlaybackController::NowPlayingPollDue, note("poll now"));
        QObject::connect(&Controller, &TPlaybackController::PictureRefreshDue, note("picture"));
        QObject::connect(&Controller, &TPlaybackController::NotificationDue,
                         [this] { Commands.append(QStringLiteral("notify: ") + Controller.NotificationBody()); });
        QObject::connect(&Controller, &TPlaybackController::NotificationWithdrawn, note("withdraw"));
        QObject::connect(&Controller, &TPlaybackController::NotificationsCancelled, note("withdraw all"));
        QObject::connect(&Controller, &TPlaybackController::VolumeChanged,
                         [this](double Volume) { Commands.append(QStringLiteral("volume shown %1").arg(Volume)); });
    }

    // What the test looks at from here on.
    void Forget()
    {
        Commands.clear();
        Texts.clear();
    }

    QStringList Commands;
    QStringList Texts;
    FakeBackEnd BackEnd{Commands};
    TStationAddresses Station;
    TLoadingScreen Loading;
    TPlaybackController Controller{BackEnd, BackEnd, Station, Loading};
};
