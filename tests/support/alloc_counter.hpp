#pragma once
// Counts heap allocations: replaces the global operator new (all forms) by
// one that counts each call and takes its memory from malloc. Include this
// header in exactly one source file of a program (a test file or a
// benchmark); the replacement then holds for the whole program.
#include <atomic>
#include <cstdlib>
#include <new>

namespace kvtest {

inline std::atomic<long> g_allocations{0};

// Heap allocations made while `body` runs.
template <class F>
long allocations_during(F&& body) {
  const long start = g_allocations.load();
  body();
  return g_allocations.load() - start;
}

}  // namespace kvtest

void* operator new(std::size_t n) {
  kvtest::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  kvtest::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  kvtest::g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  kvtest::g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
