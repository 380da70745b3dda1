#pragma once

#include <initializer_list>

// KV_VECTOR_CLONES("avx512f", "avx2") before a function definition builds the
// function once for each named x86-64 instruction set and once for the
// baseline ("default"); the loader picks the widest clone the processor runs.
// Clones are made only where the compiler makes them: GCC or Clang for x86-64
// on an ELF system (the choice at load time is an ifunc). Everywhere else
// (arm64, for one) the macro is empty and the function is built once for the
// target's baseline, the same source as the default clone, so a loop of
// single rounded operations gives the same results in every build.
#if defined(__x86_64__) && defined(__ELF__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define KV_VECTOR_CLONES(...) __attribute__((target_clones(__VA_ARGS__, "default")))
#endif
#endif
#ifndef KV_VECTOR_CLONES
#define KV_VECTOR_CLONES(...)
#endif

// Where the caller picks the build itself (so that a test can run each one),
// KV_VECTOR_TARGET("avx512f") before a function definition builds that
// function for the named instruction set only; it may run only where
// processorruns says the set is there. KV_VECTOR_TARGETS is 1 where such
// builds exist (GCC or Clang for x86-64), 0 elsewhere, where the macro is
// empty and only the baseline build is made.
#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target)
#define KV_VECTOR_TARGETS 1
#define KV_VECTOR_TARGET(isa) __attribute__((target(isa)))
#endif
#endif
#ifndef KV_VECTOR_TARGETS
#define KV_VECTOR_TARGETS 0
#define KV_VECTOR_TARGET(isa)
#endif

namespace genericfunctions {

// The instruction sets a function is built for by KV_VECTOR_TARGET, from the
// narrowest: the target's baseline, AVX2, AVX-512 (foundation).
enum class tvectorset { baseline, avx2, avx512f };

// The name of the set as the compiler and the processor query spell it.
constexpr const char* vectorsetname(tvectorset set) {
  switch (set) {
    case tvectorset::avx2: return "avx2";
    case tvectorset::avx512f: return "avx512f";
    default: return "baseline";
  }
}

// Whether this processor runs code built for the set: the baseline always,
// the x86-64 sets only in builds that make them and on a processor that has
// them.
inline bool processorruns(tvectorset set) {
#if KV_VECTOR_TARGETS
  switch (set) {
    case tvectorset::avx2: return __builtin_cpu_supports("avx2") != 0;
    case tvectorset::avx512f: return __builtin_cpu_supports("avx512f") != 0;
    default: return true;
  }
#else
  return set == tvectorset::baseline;
#endif
}

// The widest set the processor runs, as the loader picks among clones.
inline tvectorset widestvectorset() {
  for (tvectorset set : {tvectorset::avx512f, tvectorset::avx2})
    if (processorruns(set)) return set;
  return tvectorset::baseline;
}

}  // namespace genericfunctions
