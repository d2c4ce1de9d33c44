#pragma once

// What the playback controller drives and asks, as interfaces of its own: the
// window gives it the media player and the network state service behind
// them, the core tests give it fakes. Called on the UI thread only.

#include "core/cancellation.h"

#include <QString>

#include <functional>

class IPlaybackBackEnd {
public:
    virtual ~IPlaybackBackEnd() = default;

    // ---- What the back end says, at once and without waiting ----
    // The player plays the stream (a silence while it gets a dropped stream
    // back still counts).
    virtual bool PlayerPlaying() const = 0;
    // The player has had media opened: it is not "unavailable".
    virtual bool PlayerHasMedia() const = 0;
    // A start is still talking to the player, also one given up that has not
    // yet left it.
    virtual bool StartsRunning() const = 0;
    // The playback volume, 0.0 (silent) to 1.0 (full).
    virtual double Volume() const = 0;

    // ---- What it is told to do ----
    // Opens Address and plays it, off the UI thread, and looks once whether
    // it plays. Outcome runs on the UI thread with that answer, unless the
    // returned token was cancelled first: then it never runs.
    virtual TCancelToken StartStream(const QString& Address, std::function<void(bool Playing)> Outcome) = 0;
    // Stops the player at once; an open under way is cancelled.
    virtual void StopPlayer() = 0;
    // Plays the media the player holds again, off the UI thread (after a phone call).
    virtual void ResumePlayer() = 0;
    virtual void SetVolume(double Volume) = 0;
};

// The network state service's three questions. Each may raise.
class INetworkQuestions {
public:
    virtual ~INetworkQuestions() = default;
    virtual bool IsConnected() = 0;
    virtual bool IsWifiConnected() = 0;
    virtual bool IsMobileConnected() = 0;
};
