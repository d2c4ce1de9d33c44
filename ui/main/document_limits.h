#pragma once

#include <QtGlobal>

// The largest answer the player takes for each kind of thing the station
// serves, each well above what a real station sends and far below what would
// hurt. A larger answer fails while it arrives (nothing more is read), with a
// message that names the address and the limit; the window then behaves as
// for any other failed fetch. The README lists them.
namespace DocumentLimits {
constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * KiB;

constexpr qint64 StationConfig = 4 * MiB;
constexpr qint64 Schedule = 2 * MiB;
constexpr qint64 UpdateDocument = 8 * MiB;
constexpr qint64 NowPlaying = 64 * KiB;
constexpr qint64 Picture = 8 * MiB;
}   // namespace DocumentLimits
