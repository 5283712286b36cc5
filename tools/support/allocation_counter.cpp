#include "tools/support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace allocation_counter {
namespace {
std::atomic<long> gAllocations{0};
}

long Count() { return gAllocations.load(); }

#ifdef __SANITIZE_ADDRESS__
bool Counting() { return false; }
#else
bool Counting() { return true; }
#endif

}  // namespace allocation_counter

#ifndef __SANITIZE_ADDRESS__
// The compiler cannot see that the replaced new and delete agree, and would warn at every delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++allocation_counter::gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocation_counter::gAllocations;
  return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif
