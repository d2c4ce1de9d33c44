#pragma once

// What the window's benches share: readings of /proc, the median of a run's
// figures, the event-loop wait and the headless defaults they run under. The
// demo station is the tests' own (tests/support/demo_station_process.h).

#include <functional>
#include <vector>

// A field of a /proc file in kB ("VmRSS:" of /proc/self/status, "Pss:" of
// /proc/self/smaps_rollup); -1 when the file or the field is missing.
long ProcKilobytes(const char* File, const char* Field);

// Starts the peak resident size (VmHWM) over from the present resident size.
void ResetPeakResident();

// The middle figure (the mean of the two middle ones of an even count); 0
// without figures.
double Median(std::vector<double> Values);

// Runs the event loop until Done or TimeoutMs have passed, looking every
// StepMs; returns Done().
bool WaitFor(const std::function<bool()>& Done, int TimeoutMs, int StepMs = 10);

// The offscreen platform and the null audio output, unless the caller's
// environment names others: a bench measures the player, not a sound card.
void UseHeadlessDefaults();
