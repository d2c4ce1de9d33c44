#pragma once

// Waiting for an outcome with the UI thread's event loop running.

#include <functional>

// Runs the event loop until Done answers true (looked at every millisecond)
// or TimeoutMs have passed; returns Done(). Unlike QTest::qWaitFor, which
// sleeps 10 ms between turns of the loop, it sleeps only in the event loop
// itself, so a hand-over from a background thread runs as soon as it is
// posted, as in the player: what a test or bench measures is not the wait's.
bool RunEventLoopUntil(const std::function<bool()>& Done, int TimeoutMs);
