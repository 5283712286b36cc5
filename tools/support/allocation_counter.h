#pragma once
// Counts the heap allocations of the whole program that links it, for the tests and
// benchmarks that pin "a warm frame allocates nothing". Under the address sanitizer,
// which keeps every form of new and delete to itself, nothing is counted.
namespace allocation_counter {

// Allocations so far.
long Count();
// False when this build cannot count (the sanitizers).
bool Counting();

}  // namespace allocation_counter
