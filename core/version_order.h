#pragma once

#include "core/player_version.h"

#include <QString>

// The player's own build number, as its version line shows it. The update
// document names a build by a text compared with it.
inline const QString PlayerBuildNumber = QString::fromLatin1(PlayerVersion::Build);

// The version line the fourth tap on the logo shows: "Version 1.1 (Build 4)".
QString PlayerVersionLine();

// True when A sorts strictly after B by UTF-16 code units, left to right:
// at the first difference the larger unit wins, and a proper prefix sorts
// first. A comparison of texts, not numbers: "5", "4.1", "40" and "A" sort
// after "4"; "10", "3.9", " 5" and "" do not.
bool SortsAfter(const QString& A, const QString& B);

// Whether the update document's Version names a newer build than this one.
bool AnnouncesNewerBuild(const QString& Version);
