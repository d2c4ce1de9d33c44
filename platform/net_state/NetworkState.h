#pragma once

// NetworkState: what kind of network connection the device has. The stream
// playback asks whether it starts on Wi-Fi, and the connection watchdog asks
// on every tick whether that kind of connection is still there. Each platform
// gives its own answers; this desktop build has no way to tell and answers yes
// to everything.
//
// Called on the user-interface thread only; the answers have no side effect.

// The questions, for each platform to answer. The base itself answers none:
// asking it raises the abstract-call error (EAppError).
class TCustomNetworkState {
public:
    TCustomNetworkState() = default;
    virtual ~TCustomNetworkState() = default;
    TCustomNetworkState(const TCustomNetworkState&) = delete;
    TCustomNetworkState& operator=(const TCustomNetworkState&) = delete;

    virtual bool IsConnected();
    virtual bool IsWifiConnected();
    virtual bool IsMobileConnected();
};

// The service the main window keeps in NetState.
class TNetworkState : public TCustomNetworkState {
public:
    TNetworkState() = default;
    ~TNetworkState() override = default;

    // On the desktop each answer is yes, at once, with no system call.
    bool IsConnected() override;
    bool IsWifiConnected() override;
    bool IsMobileConnected() override;

private:
    // A platform that can tell Wi-Fi from mobile data would answer through
    // this. The desktop has none: it stays empty and is never consulted.
    TCustomNetworkState* FPlatformNetworkState = nullptr;
};
