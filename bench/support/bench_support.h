#pragma once

// What the window's benches share: readings of /proc, the median of a run's
// figures and the headless defaults they run under. The event-loop wait, the
// stall meter and the demo station are the tests' own (tests/support).

#include <vector>

// A field of a /proc file in kB ("VmRSS:" of /proc/self/status, "Pss:" of
// /proc/self/smaps_rollup); -1 when the file or the field is missing.
long ProcKilobytes(const char* File, const char* Field);

// Starts the peak resident size (VmHWM) over from the present resident size.
void ResetPeakResident();

// The middle figure (the mean of the two middle ones of an even count); 0
// without figures.
double Median(std::vector<double> Values);

// The offscreen platform and the null audio output, unless the caller's
// environment names others: a bench measures the player, not a sound card.
void UseHeadlessDefaults();
