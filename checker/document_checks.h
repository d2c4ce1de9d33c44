#pragma once

#include "checker/check_report.h"

class TDocumentFetcher;

// The now-playing document as one poll reads it: the line and picture address
// the player would show, or why it would show the no-data line. Returns the
// picture address to check with the other pictures (empty when none).
QString CheckNowPlaying(TCheckReport& Report, TDocumentFetcher& Fetcher, const QString& MetaDataURL);

// The update document: its version and lines, and whether this build would
// show the update notice.
void CheckUpdate(TCheckReport& Report, TDocumentFetcher& Fetcher, const QString& UpdateURL);
