// cpu.h - what this processor can do, for the few loops that have a
// faster form for it. Asked once, when the library loads, so that a loop
// chosen for every row tests a constant rather than a guard (the
// processor's description is read first: this may run before the
// constructor that reads it). Code that asks before then gets false, the
// plain loop, which is always right.
#pragma once

namespace w16 {

#if defined(__x86_64__) || defined(__i386__)
inline const bool kHaveSsse3 = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
inline const bool kHaveAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#else
inline constexpr bool kHaveSsse3 = false;
inline constexpr bool kHaveAvx2 = false;
#endif

}  // namespace w16
