#pragma once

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
