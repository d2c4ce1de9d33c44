#pragma once

#include <QString>

// Hands an address to the desktop, which opens it with the program registered
// for its scheme (the web browser, the mail program). Runs on the caller's
// thread, the UI thread.
//
// The addresses come from the station's server, so only http, https and plain
// mailto addresses are handed over (see IsDesktopAddress); any other address is
// dropped as silently as a call that finds no handler. The caller is never told
// the outcome: the result is true in every case.
bool OpenURL(const QString& URL);
