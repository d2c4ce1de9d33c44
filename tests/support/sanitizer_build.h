#pragma once

// Whether the tests run under a sanitizer. Those builds run several times
// slower, and the address sanitizer keeps freed memory aside for a while, so
// a test bounded by the wall clock or by the process's memory allows for it.
#if defined(__SANITIZE_THREAD__)
#define TOLVANE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TOLVANE_THREAD_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_ADDRESS__)
#define TOLVANE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVANE_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(TOLVANE_THREAD_SANITIZER)
inline constexpr int SanitizerSlowdown = 10;
#elif defined(TOLVANE_ADDRESS_SANITIZER)
inline constexpr int SanitizerSlowdown = 4;
#else
inline constexpr int SanitizerSlowdown = 1;
#endif

// The resident size says what the player keeps only without the address
// sanitizer's quarantine and either sanitizer's shadow memory.
inline constexpr bool ResidentSizeIsMeaningful = SanitizerSlowdown == 1;

// Under the thread sanitizer a process with threads must not start another
// (openssl making a test's certificates, a bus daemon): the tests that need
// one skip there. First thing in the test's body or SetUp.
#if defined(TOLVANE_THREAD_SANITIZER)
#define TOLVANE_SKIP_UNDER_THREAD_SANITIZER(What)                                                                      \
    GTEST_SKIP() << "ThreadSanitizer stops a multi-threaded process that starts " What
#else
#define TOLVANE_SKIP_UNDER_THREAD_SANITIZER(What) static_cast<void>(0)
#endif
