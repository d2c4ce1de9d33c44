#pragma once

// The documents a station serves below its address, and what the player shows
// when it has no configuration: one place for the player and the station check.
namespace StationDocuments {
inline constexpr char ConfigurationPath[] = "livedata/radioplayer.xml";
inline constexpr char UpdatePath[] = "livedata/radioplayerupdate.xml";
// On the loading screen when the configuration could not be read or is empty.
inline constexpr char NoDataMessage[] = "Sorry, No data available";
}   // namespace StationDocuments
