#pragma once

// The player's User-Agent on every request it makes: documents, pictures and
// the audio stream alike.
// Don't change it: the station's server identifies the player by it, and its
// listener statistics count the player only under this name.
inline constexpr char PlayerUserAgent[] = "TolvaneRadioPlayer/1.1";
