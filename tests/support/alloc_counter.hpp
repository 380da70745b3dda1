#pragma once
// A counting allocator for tests and benchmarks: replaces the global
// operator new and delete (plain, array and nothrow forms) by malloc and free
// and counts every allocation, so a test can show that a loop allocates
// nothing. Include this header in exactly one source file of a program.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

// Every pair below is malloc and free; the compiler cannot see that through
// the replaced operators and would warn at each new and delete expression.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace kvtest {

inline std::atomic<int64_t> g_allocation_count{0};

// Allocations through operator new since the program started.
inline int64_t allocation_count() { return g_allocation_count.load(std::memory_order_relaxed); }

// Allocations made while `body` runs.
template <class F>
int64_t allocations_during(F&& body) {
  const int64_t before = allocation_count();
  body();
  return allocation_count() - before;
}

inline void* counted_allocation(std::size_t n) noexcept {
  g_allocation_count.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n != 0 ? n : 1);
}

}  // namespace kvtest

void* operator new(std::size_t n) {
  if (void* p = kvtest::counted_allocation(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = kvtest::counted_allocation(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return kvtest::counted_allocation(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return kvtest::counted_allocation(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
