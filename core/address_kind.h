#pragma once

#include <QString>

// What kind of address a text from the station's documents (or the station
// setting) is. Every place that decides whether to act on an address asks
// this one question and then applies its own policy: the HTTP client and the
// media player take only Web, the in-app page Web and AboutBlank, the desktop
// Web and (some) Mail, the station setting Web ending in "/".
enum class TAddressKind {
    // "http://" or "https://" (the scheme in any letter case) at the very
    // start of the text, then an address Qt can read with a non-empty host.
    // A port, an IPv6 literal, a user name and password, an international
    // host name and characters that need encoding (blanks, non-ASCII) are all
    // fine; a leading blank is not, since libcurl gets the text itself and
    // a lenient reader would take it for a file name.
    Web,
    // A "mailto:" address (scheme in any letter case), "mailto:" at the very
    // start of the text.
    Mail,
    // "about:blank", in any letter case.
    AboutBlank,
    // Everything else: other schemes, no scheme, no host, unreadable.
    Other,
};

TAddressKind ClassifyAddress(const QString& Address);

// The address as a log may show it: without a user name and password, so a
// stream address with credentials never reaches a log; and, when longer than
// a few hundred characters, its beginning with its length. Other text that is
// no address is returned as it is.
QString AddressForLog(const QString& Address);

// Message with every occurrence of Address replaced by AddressForLog(Address):
// the HTTP client's messages quote the address they failed on.
QString MessageForLog(const QString& Message, const QString& Address);

// Text (a message, a status line, a log line from a library) with the
// password of every address in it replaced by "***": "http://listener:secret@
// radio.example/" becomes "http://listener:***@radio.example/". Addresses
// without a password, and the rest of the text, stay as they are. For text
// whose addresses are not known beforehand, such as a library's own messages.
QString WithPasswordsMasked(const QString& Text);
