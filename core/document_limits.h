#pragma once

#include <QtGlobal>

// The largest answer the player takes for each kind of thing the station
// serves, each well above what a real station sends and far below what would
// hurt. A larger answer fails while it arrives (nothing more is read), with a
// message that names the address and the limit; the window then behaves as
// for any other failed fetch, and the station check reports it as the window
// would meet it. The README lists them.
namespace DocumentLimits {
constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * KiB;

constexpr qint64 StationConfig = 4 * MiB;
constexpr qint64 Schedule = 2 * MiB;
constexpr qint64 UpdateDocument = 8 * MiB;
constexpr qint64 NowPlaying = 64 * KiB;
constexpr qint64 Picture = 8 * MiB;

// The longest a whole answer may take, in ms: a now-playing poll ends well
// before the next 20-second tick, and one slow picture holds up no others.
constexpr int NowPlayingTransferMs = 15000;
constexpr int PictureTransferMs = 15000;
}   // namespace DocumentLimits
