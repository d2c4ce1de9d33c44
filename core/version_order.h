#pragma once

#include <QString>

// The player's own build number, as its version line shows it ("Version 1.1
// (Build 4)"). The update document names a build by a text compared with it.
inline const QString PlayerBuildNumber = QStringLiteral("4");

// True when A sorts strictly after B by UTF-16 code units, left to right:
// at the first difference the larger unit wins, and a proper prefix sorts
// first. A comparison of texts, not numbers: "5", "4.1", "40" and "A" sort
// after "4"; "10", "3.9", " 5" and "" do not.
bool SortsAfter(const QString& A, const QString& B);

// Whether the update document's Version names a newer build than this one.
bool AnnouncesNewerBuild(const QString& Version);
