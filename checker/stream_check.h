#pragma once

#include "checker/check_report.h"

// Opens the stream with the player's own media back end (to the null audio
// output) and reports whether it reaches playing within the player's limit.
void CheckStream(TCheckReport& Report, const QString& StreamURL);
