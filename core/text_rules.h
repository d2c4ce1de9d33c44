#pragma once

#include <QString>

// Entry types, the names met by position inside `adverts` and `INFO`, and the
// now-playing line comparison: the ASCII letters a to z equal their capitals,
// every other character (accented letters included) must match exactly.
bool SameEntryName(const QString& A, const QString& B);

// A flag of the station's documents (`visible`, `external`, `homebutton`) is
// on only when its text is "true" in any ASCII letter case; "yes", "1",
// " true" and the empty text are off.
bool IsFlagOn(const QString& Text);
