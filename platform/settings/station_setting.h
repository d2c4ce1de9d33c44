#pragma once

#include <QString>

// The one setting outside the station's documents: the base address of the
// station's web server. The environment may override the address built in.
inline constexpr const char* StationURLVariable = "TOLVANE_STATION_URL";

// The environment's TOLVANE_STATION_URL when set, otherwise the built-in address.
QString StationBaseURLSetting();
