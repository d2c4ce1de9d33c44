#pragma once

#include "checker/check_report.h"
#include "checker/configuration_check.h"

#include <vector>

class TDocumentFetcher;

// Fetches every picture the player would load, once per address as the image
// loader does (letter case ignored), and decodes it with the player's decoder.
void CheckPictures(TCheckReport& Report, TDocumentFetcher& Fetcher, const std::vector<TQueuedPicture>& Pictures);
