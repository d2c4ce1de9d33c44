#pragma once

#include "core/stream_content.h"

#include <QString>
#include <QStringList>

// The entries of a playlist (.pls, .m3u, .xspf), in the order a player tries
// them, each resolved against the playlist's own address (Base) when it is
// relative. What an entry names is not judged here: the player refuses
// whatever is not an http or https address when it comes to it.
//
// .pls: the FileN= lines, by N (lines without a number keep their place
// after the numbered ones). .m3u: every line that is neither blank nor a
// #comment. .xspf: each track's first <location>. A playlist that cannot be
// read yields no entries.
QStringList PlaylistEntries(TStreamContent Kind, const QString& Text, const QString& Base);

// The largest playlist a player reads; a larger answer is no playlist.
inline constexpr qsizetype MaxPlaylistBytes = 256 * 1024;
