#pragma once
// Whether a test can put a child under an address-space limit (`ulimit -v`,
// RLIMIT_AS). AddressSanitizer maps terabytes of shadow memory at start, so
// under it such a child dies before its first line; the tests of a memory
// limit then skip, and the release build runs them.

namespace kvtest {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressLimitWorks = false;
#else
inline constexpr bool kAddressLimitWorks = true;
#endif

inline constexpr const char* kNoAddressLimit =
    "AddressSanitizer's shadow memory lies beyond any address-space limit; the release build runs this test";

}  // namespace kvtest
