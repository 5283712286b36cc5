#pragma once
// Counts the heap allocations of the whole program that links it, for the tests and
// benchmarks that pin "a warm frame allocates nothing". Under the address sanitizer,
// which keeps every form of new and delete to itself, nothing is counted.
//
// It can also keep the call stacks of a sample of the allocations made while stacks
// are being kept, to find where a frame's allocations come from.
#include <cstdio>

namespace allocation_counter {

// Allocations so far.
long Count();
// False when this build cannot count (the sanitizers).
bool Counting();

// Keeps the call stack of one allocation in `every` from now until StopStacks, up to
// a fixed number of them; nothing is allocated to keep them. Stopping and starting
// again goes on filling the same store.
void StartStacks(int every);
void StopStacks();
// Writes the kept stacks to `out`, one block of "binary(+offset) [address]" lines
// each, blocks separated by an empty line; addr2line turns the offsets into names.
void WriteStacks(std::FILE* out);

}  // namespace allocation_counter
