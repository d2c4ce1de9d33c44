#pragma once

#include <QString>

// True for the addresses the player hands to libmpv: absolute http or https
// addresses with a host. Everything else (file:, ftp:, data:, relative paths,
// libmpv's own pseudo-protocols such as "av://" or "memory://") is refused
// before libmpv sees it.
bool IsStreamAddress(const QString& Address);
