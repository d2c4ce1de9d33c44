#pragma once

// The states of the media player, as the window reads them.
enum class TMediaState {
    Unavailable,   // no media opened: never opened, or the last open failed
    Playing,       // the opened media plays; a silence of up to 10 s while the
                   // player gets a dropped stream back still counts
    Stopped,       // media was opened and is not playing: paused after opening,
                   // stopped, or the stream was lost (no audio for 10 s)
};
