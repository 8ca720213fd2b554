// heapTracking.h's failure and counting functions, for either heap.
#include "platform/heapHooks.h"

namespace platform {

heapHooks::Hooks heapHooks::hooks;

// CountRequest decrements before it tests, so k = 1 fails the next request; 0 withdraws a pending
// failure.
void FailHeapRequest(std::uint64_t k) {
  heapHooks::hooks.requestsUntilFailure = k;
  heapHooks::DivertChanged();
}

HeapFailureHandler SetHeapFailureHandler(HeapFailureHandler handler) {
  HeapFailureHandler previous = heapHooks::hooks.onFailure;
  heapHooks::hooks.onFailure = handler;
  return previous;
}

// The total is never reset, so each object subtracts its own start and counts may overlap.
HeapRequestCount::HeapRequestCount() : start_(heapHooks::hooks.requestsCounted) {
  ++heapHooks::hooks.counters;
  // Without this the fast path would keep serving requests uncounted.
  heapHooks::DivertChanged();
}

HeapRequestCount::~HeapRequestCount() {
  --heapHooks::hooks.counters;
  heapHooks::DivertChanged();
}

std::uint64_t HeapRequestCount::Requests() const { return heapHooks::hooks.requestsCounted - start_; }

}  // namespace platform
