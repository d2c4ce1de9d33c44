#pragma once

#include <QString>

#include <optional>

// Numbers written as text in the station's documents. Both are strict: no
// blanks, no other prefixes; the caller decides what a text that is no number
// means.

// A whole number in decimal: an optional "+" or "-" and at least one digit,
// within the 32-bit signed range.
std::optional<qint32> DecimalWholeNumber(const QString& Text);

// A 32-bit colour in hexadecimal: digits of either letter case whose value
// fits in 32 bits (leading zeros allowed), read as alpha, red, green, blue
// from the most significant byte down, so "FF0000FF" is opaque blue and
// "0000FF" blue with alpha 0.
std::optional<quint32> HexadecimalColour(const QString& Text);
