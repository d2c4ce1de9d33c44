#pragma once

#include "checker/station_check.h"

#include <QStringList>

struct TCheckCommandLine {
    TCheckOptions Options;
    bool Json = false;
    bool Help = false;
    // Set when the command line cannot be used.
    QString Error;
};

// Arguments as QCoreApplication::arguments() gives them (the program first).
// Without an address argument the player's own setting is used
// (TOLVANE_STATION_URL, else the built-in address).
TCheckCommandLine ParseCheckCommandLine(const QStringList& Arguments);
QString CheckUsage();
