#pragma once

#include <QString>

// True for the addresses the player opens: absolute http or https addresses
// with a host. Everything else (file:, ftp:, data:, relative paths, a media
// library's pseudo-protocols such as "av://" or "memory://") is refused
// before anything is asked for.
bool IsStreamAddress(const QString& Address);
