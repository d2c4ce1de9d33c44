#pragma once

// What every fuzz target shares: the input as text, and a check that stops the
// run like a crash, so libFuzzer keeps the input that broke a rule.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Bytes as the player would have them after decoding a body as UTF-8:
// malformed sequences become U+FFFD, never an error.
inline QString FuzzInputText(const std::uint8_t* Data, std::size_t Size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
}

inline QByteArray FuzzInputBytes(const std::uint8_t* Data, std::size_t Size)
{
    return QByteArray(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
}

[[noreturn]] inline void FuzzCheckFailed(const char* Condition, const char* File, int Line)
{
    std::fprintf(stderr, "%s:%d: broken rule: %s\n", File, Line, Condition);
    std::abort();
}

// A rule of the code under test that must hold for every input. Written as a
// macro so that the message names the condition and where it stands.
#define FUZZ_CHECK(Condition)                                        \
    do {                                                             \
        if (!(Condition))                                            \
            FuzzCheckFailed(#Condition, __FILE__, __LINE__);         \
    } while (false)
