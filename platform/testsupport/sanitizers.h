#pragma once
// Whether this build runs under AddressSanitizer: several times slower, so
// the longest tests take fewer steps there.
namespace kavro::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace kavro::testing

#if defined(__SANITIZE_ADDRESS__)
#define KAVRO_TESTING_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KAVRO_TESTING_ASAN 1
#endif
#endif

#ifdef KAVRO_TESTING_ASAN
#include <sanitizer/lsan_interface.h>
namespace kavro::testing {
// What is allocated while one lives is not reported as a leak: for system
// libraries that keep what they allocate in modules they unload.
using LeaksIgnored = __lsan::ScopedDisabler;
}  // namespace kavro::testing
#else
namespace kavro::testing {
struct LeaksIgnored {
    LeaksIgnored() {}
};
}  // namespace kavro::testing
#endif
