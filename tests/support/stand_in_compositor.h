#pragma once

// A stand-in Wayland compositor for tests: libwayland-server on a socket at a
// path of the test's own, announcing the globals it is given (interfaces with
// no requests and no events: only their names can be asked about) and
// answering round trips on a thread of its own until it goes.

#include <QString>

#include <wayland-server-core.h>

#include <string>
#include <thread>
#include <vector>

// A listening Unix socket at Path, or -1.
int ListenOnUnixSocket(const QString& Path);

class TStandInCompositor {
public:
    TStandInCompositor(const QString& Path, const std::vector<std::string>& Globals);
    ~TStandInCompositor();
    TStandInCompositor(const TStandInCompositor&) = delete;
    TStandInCompositor& operator=(const TStandInCompositor&) = delete;

    bool Listening() const { return FListening; }

private:
    wl_display* FDisplay;
    std::vector<wl_interface> FInterfaces;
    std::vector<std::string> FNames;
    bool FListening = false;
    std::jthread FLoop;
};
