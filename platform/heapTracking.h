// Bookkeeping of the process heap beyond the Windows interface: what the trap
// guard needs to return the blocks of unwound kernel levels, and what tests
// need to see that nothing leaks. The heap is used from one thread only.
#pragma once

#include <cstdint>

namespace platform {

// Blocks taken with HeapAlloc and not yet freed.
std::uint64_t HeapLiveBlocks();

// A point in the sequence of allocations: every block taken after it is
// newer. HeapReleaseSince frees every live block taken after the mark; on
// Windows a block kernel32 refuses to free stays live.
// Marks nest: a later mark lies after an earlier one.
using HeapMark = std::uint64_t;
HeapMark HeapCurrentMark();
void HeapReleaseSince(HeapMark mark);

// Called in place of returning a null pointer when no block can be had; it
// must not return. With no handler set, HeapAlloc returns null as on Windows.
using HeapFailureHandler = void (*)();
HeapFailureHandler SetHeapFailureHandler(HeapFailureHandler handler);

// For tests: the k-th HeapAlloc request from now on (1 = the next one) fails
// as if no memory were left, once; 0 cancels a pending failure.
void FailHeapRequest(std::uint64_t k);

#if defined(_WIN32)
// For tests, on Windows: the k-th free of a recorded block from now on (1 =
// the next one), HeapReleaseSince's included, fails as kernel32's HeapFree
// does when it refuses a block (FALSE, ERROR_INVALID_PARAMETER, the block
// still allocated), once; 0 cancels a pending failure.
void FailHeapFree(std::uint64_t k);
#endif

// For tests: counts the HeapAlloc requests made while it lives (they take
// the heap's slow path, which counts them).
class HeapRequestCount {
 public:
  HeapRequestCount();
  ~HeapRequestCount();
  HeapRequestCount(const HeapRequestCount&) = delete;
  HeapRequestCount& operator=(const HeapRequestCount&) = delete;

  std::uint64_t Requests() const;

 private:
  std::uint64_t start_;
};

}  // namespace platform
