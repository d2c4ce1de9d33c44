#pragma once

#include "checker/check_report.h"

#include <QDate>
#include <QString>

// Reads a station the way the player does (the same HTTP client, reading
// rules, entry walk, address rules, picture decoder and media back end) and
// reports what the listener will get and every problem on the way. Builds no
// window; runs on the calling thread and blocks on the network, bounded by
// Timeout for each fetch and by the player's own limit for the stream.
struct TCheckOptions {
    QString StationURL;
    bool CheckStream = true;
    // Seconds to connect, and seconds without data, for each fetch.
    int TimeoutSeconds = 5;
    // The day whose tab the player would select.
    QDate Today = QDate::currentDate();
};

TCheckReport RunStationCheck(const TCheckOptions& Options);
