#pragma once

// The phone dialer service: call-state changes on platforms that have a phone.
// The desktop has none; the window asks for it at construction and does
// without it when the answer is empty.

#include <QString>

#include <functional>
#include <memory>

// A call's states, in the order the phone platforms report them.
enum class TCallState { None, Connected, Incoming, Dialing, Disconnected };

class IFMXPhoneDialerService {
public:
    virtual ~IFMXPhoneDialerService() = default;
    // Runs on the UI thread with the call's identifier and its new state.
    std::function<void(const QString& ACallID, TCallState ACallState)> OnCallStateChanged;
};

// This platform's phone dialer service, or none: no desktop has a phone.
inline std::shared_ptr<IFMXPhoneDialerService> PlatformPhoneDialerService()
{
    return nullptr;
}
