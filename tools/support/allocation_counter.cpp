/*
 * Replaces the global new and delete with malloc and free so that each call of the replaced new
 * adds to a counter. Between StartStacks and StopStacks the same path also passes through
 * KeepStack, which stores a sample of call stacks in a fixed array that WriteStacks prints later.
 */
#include "tools/support/allocation_counter.h"

#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace allocation_counter {
namespace {
std::atomic<long> gAllocations{0};

constexpr int kStackDepth = 24;
constexpr int kMostStacks = 8192;
struct Stack {
  void* frames[kStackDepth];
  int depth;
};
Stack gStacks[kMostStacks];
std::atomic<int> gStacksKept{0};
std::atomic<bool> gKeepingStacks{false};
std::atomic<long> gSeen{0};
int gEvery = 1;
// Set while this thread is inside backtrace, so that an allocation made there does not enter
// KeepStack again.
thread_local bool tInsideBacktrace = false;

[[maybe_unused]] void KeepStack() {  // unused where the sanitizer keeps new and delete
  if (!gKeepingStacks.load(std::memory_order_relaxed) || tInsideBacktrace) return;
  // With gEvery at 4, allocations 0, 4, 8 and so on are kept.
  if (gSeen.fetch_add(1) % gEvery != 0) return;
  const int slot = gStacksKept.fetch_add(1);
  if (slot >= kMostStacks) return;
  tInsideBacktrace = true;
  gStacks[slot].depth = backtrace(gStacks[slot].frames, kStackDepth);
  tInsideBacktrace = false;
}
}  // namespace

long Count() { return gAllocations.load(); }

#ifdef __SANITIZE_ADDRESS__
bool Counting() { return false; }
#else
bool Counting() { return true; }
#endif

void StartStacks(int every) {
  // The unwinder loads itself on its first use, allocating: let that happen here.
  void* warm[2];
  backtrace(warm, 2);
  gEvery = std::max(every, 1);
  gKeepingStacks = true;
}

void StopStacks() { gKeepingStacks = false; }

void WriteStacks(std::FILE* out) {
  // gStacksKept goes on rising once the store is full, hence the cap.
  const int kept = std::min(gStacksKept.load(), kMostStacks);
  for (int i = 0; i < kept; ++i) {
    // backtrace_symbols_fd writes straight to the descriptor, so buffered text must go out first
    // to keep the order.
    std::fflush(out);
    backtrace_symbols_fd(gStacks[i].frames, gStacks[i].depth, fileno(out));
    std::fputc('\n', out);
  }
  std::fflush(out);
}

}  // namespace allocation_counter

#ifndef __SANITIZE_ADDRESS__
// The compiler cannot see that the replaced new and delete agree, and would warn at every delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++allocation_counter::gAllocations;
  allocation_counter::KeepStack();
  // malloc(0) may return null, which would look like a failure, so one byte is asked for instead.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocation_counter::gAllocations;
  allocation_counter::KeepStack();
  return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif
