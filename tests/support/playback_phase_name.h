#pragma once

// The playback phases by the names the phase tables use, for rows that are
// read by people and failures that say which phase they met.

#include "core/playback_controller.h"

inline const char* PhaseName(TPlaybackPhase Phase)
{
    switch (Phase) {
    case TPlaybackPhase::Loading:
        return "loading";
    case TPlaybackPhase::Connecting:
        return "connecting";
    case TPlaybackPhase::Playing:
        return "playing";
    case TPlaybackPhase::Stopped:
        return "stopped";
    case TPlaybackPhase::Restarting:
        return "restarting";
    case TPlaybackPhase::Closing:
        return "closing";
    }
    return "";
}
