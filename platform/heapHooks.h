// What both process heaps (heap.cpp on Linux, heapRecord-windows.cpp on
// Windows) share of heapTracking.h: the failure handler, the failure a test
// asks for and the tests' request counts. heapHooks.cpp defines those
// functions once over `hooks`; each heap asks it on its slow path and
// defines DivertChanged. Internal to platform/.
#pragma once

#include <cstdint>

#include "platform/heapTracking.h"

namespace platform::heapHooks {

struct Hooks {
  HeapFailureHandler onFailure = nullptr;
  std::uint64_t requestsUntilFailure = 0;  // 0: no failure asked for
  std::uint32_t counters = 0;              // HeapRequestCount objects alive
  std::uint64_t requestsCounted = 0;       // by the slow path, while counters > 0

  // Requests must take the heap's slow path, which calls CountRequest.
  bool Divert() const { return requestsUntilFailure != 0 || counters != 0; }

  // A request on the slow path: counted while counters live; true if it is
  // the one asked to fail (Divert() may then have changed).
  bool CountRequest() {
    if (counters != 0) ++requestsCounted;
    return requestsUntilFailure != 0 && --requestsUntilFailure == 0;
  }

  // No block can be had: the handler, which does not return, or back to the
  // caller, who returns null as Windows does.
  void Fail() const {
    if (onFailure) onFailure();
  }
};

extern Hooks hooks;

// Defined by the heap: Divert() may have changed, so its fast path must
// learn it.
void DivertChanged();

}  // namespace platform::heapHooks
