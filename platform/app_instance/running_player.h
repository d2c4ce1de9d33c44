#pragma once

// The launching side of one player per session (see application_service.h):
// a launch that finds the player's name owned hands the request to the player
// that owns it, and ends. Each call waits for the running player's answer,
// at most a few seconds; it is made before any window exists.

#include <QDBusConnection>
#include <QString>

namespace RunningPlayer {

enum class TOutcome {
    Done,         // the running player took the request
    NotRunning,   // nobody owns the player's name (or there is no session bus)
    GivingWay,    // the running player has no station and goes: this launch takes its place
    Failed,       // the running player did not answer, or refused
};

struct TAnswer {
    TOutcome Outcome = TOutcome::Failed;
    QString Error;   // why, for NotRunning and Failed
};

// Asks the running player to bring its window to the front, handing on the
// activation token this launch was started with (XDG_ACTIVATION_TOKEN on
// Wayland, DESKTOP_STARTUP_ID on X11), so the desktop lets it come forward.
TAnswer Activate(const QDBusConnection& Bus);

// Asks the running player to run one of its actions ("play", "stop", "toggle", "quit").
TAnswer RunAction(const QDBusConnection& Bus, const QString& Action);

// Waits, at most TimeoutMs, until nobody owns the player's name (a player
// that gives way has gone); whether it came free.
bool WaitUntilGone(const QDBusConnection& Bus, int TimeoutMs);

}   // namespace RunningPlayer
