#pragma once

#include <QString>

// What the desktop's media controls are shown of the player: the window's own
// state, put in these terms by the window and published by TMprisService.
struct TMprisState {
    // The stream is on, as the window shows it (its stop control is up).
    bool Playing = false;
    // The now-playing line as the window shows it.
    QString Title;
    QString Artist;
    // The address of the now-playing picture; empty when there is none.
    QString ArtUrl;
    // 0.0 (silent) to 1.0 (full).
    double Volume = 1.0;

    bool operator==(const TMprisState&) const = default;
};
