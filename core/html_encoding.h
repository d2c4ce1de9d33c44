#pragma once

#include <QString>

// Decoding of the HTML character references that the station writes into
// information pages, day names, show names and descriptions.
class THTMLEncoding {
public:
    // One pass, left to right; the output is never scanned again, so "&amp;lt;"
    // becomes "&lt;". Recognised, with exactly this spelling and letter case:
    // "&amp;", "&lt;", "&gt;", "&quot;" and "&#" + decimal digits + ";".
    // A decimal reference becomes its character (a surrogate pair above
    // U+FFFF). Every other "&" stays as it is, and so does a decimal reference
    // that names no character: code 0, a surrogate code (U+D800 to U+DFFF), or
    // a code above U+10FFFF.
    static QString Decode(const QString& Text);
};

// The text controls hide a single "&" as an accelerator prefix and show "&&"
// as one ampersand; doubling every "&" makes a downloaded text show as written.
QString DoubleAmpersands(const QString& Text);
