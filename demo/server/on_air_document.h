#pragma once

// The now-playing document: the line on air and the address of its picture.
// It changes every wall-clock minute, cycling through a few programmes, so a
// player that polls it sees the line and the picture change while it runs.

#include <chrono>
#include <string>

std::string NowPlayingDocument(std::chrono::system_clock::time_point Now, const std::string& StationURL);
