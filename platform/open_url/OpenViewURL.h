#pragma once

#include <QString>

#include <functional>

// Hands an address to the desktop, which opens it with the program registered
// for its scheme (the web browser, the mail program). Runs on the caller's
// thread, the UI thread.
//
// The addresses come from the station's server, so only http, https and plain
// mailto addresses are handed over (see IsDesktopAddress); any other address is
// dropped as silently as a call that finds no handler, but for one holding a
// control character (a line break, a tab), which the log names. One that passes goes
// out exactly as written: letter case, blanks and non-ASCII text included, as
// the station wrote it. The caller is never told the outcome: the result is
// true in every case.
bool OpenURL(const QString& URL);

// Whoever receives the addresses that OpenURL hands over. By default the
// desktop's opener program (xdg-open), started on its own with the address as
// its one argument. Set a receiver to stand in for the desktop (tests do), and
// an empty one to give the addresses back to the desktop. UI thread only.
using TAddressReceiver = std::function<void(const QString& URL)>;
void SetAddressReceiver(TAddressReceiver Receiver);
