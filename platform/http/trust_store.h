#pragma once

#include <QByteArray>

// The certificate authorities a TLS connection of the player is checked
// against: the system's trust store, and on top of it any authority a test adds
// for its own local HTTPS servers. Adding one never turns a check off.

// The system's bundle of trusted authorities (PEM), the file libcurl or GnuTLS
// reads by default, followed by Added (PEM certificates). Throws EAppError when the
// system bundle cannot be read, rather than silently trusting only Added.
QByteArray TrustedAuthoritiesWith(const QByteArray& Added);
