#pragma once

// The states of the media player, as the window reads them.
enum class TMediaState {
    Unavailable,   // no media opened: never opened, or the last open failed
    Playing,       // the opened media plays (a short buffering pause still counts)
    Stopped,       // media was opened and is not playing: paused after opening,
                   // stopped, or the stream ended or broke
};
