#pragma once

class TMpvHandle;

// Sets up a libmpv core before its initialisation so that it plays network
// audio and nothing else: no user configuration, scripts, key bindings,
// external downloaders or video; playlist entries limited to what libmpv
// deems safe; the network layer limited to http, https, tls and tcp, with
// certificates and host names checked and the player's User-Agent; bounded
// memory and time-outs; short drops picked up again by libavformat. The audio output is the desktop's default unless
// TOLVANE_AUDIO_OUTPUT names another one.
void ApplySafeSettings(TMpvHandle& Mpv);
