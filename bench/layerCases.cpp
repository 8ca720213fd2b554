#include "layerCases.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "perCall.h"
#include "platform/win32.h"
#include "runtime/fpuGuard.h"
#include "use.h"

namespace {

// The minor of an order-12 expansion's top level.
constexpr SIZE_T kMinorBytes = 11 * 11 * 4;
// Eight levels of an order-12 expansion: the minors of orders 11 down to 4.
constexpr int kDepth = 8;
constexpr SIZE_T kLevelBytes[kDepth] = {11 * 11 * 4, 10 * 10 * 4, 9 * 9 * 4, 8 * 8 * 4,
                                         7 * 7 * 4,   6 * 6 * 4,   5 * 5 * 4, 4 * 4 * 4};

// As a kernel level: the heap handle, one block, its return.
void HeapPair(benchmark::State& state) {
  for (auto _ : state) {
    HANDLE heap = GetProcessHeap();
    void* block = HeapAlloc(heap, 0, kMinorBytes);
    bench::Use(block);
    HeapFree(heap, 0, block);
  }
  state.counters[perCall::kNsPerCall] = perCall::NsPer(1.0);
  state.counters[perCall::kNsPerPair] = perCall::NsPer(1.0);
}

void HeapNested8(benchmark::State& state) {
  void* blocks[kDepth];
  for (auto _ : state) {
    for (int level = 0; level < kDepth; ++level) {
      blocks[level] = HeapAlloc(GetProcessHeap(), 0, kLevelBytes[level]);
      bench::Use(blocks[level]);
    }
    for (int level = kDepth - 1; level >= 0; --level) HeapFree(GetProcessHeap(), 0, blocks[level]);
  }
  state.counters[perCall::kNsPerCall] = perCall::NsPer(1.0);
  state.counters[perCall::kNsPerPair] = perCall::NsPer(kDepth);
}

// The pointer escapes, so the compiler cannot drop the malloc/free pair as
// unused.
void MallocPair(benchmark::State& state) {
  for (auto _ : state) {
    void* block = std::malloc(kMinorBytes);
    bench::Use(block);
    std::free(block);
  }
  state.counters[perCall::kNsPerCall] = perCall::NsPer(1.0);
  state.counters[perCall::kNsPerPair] = perCall::NsPer(1.0);
}

void MallocNested8(benchmark::State& state) {
  void* blocks[kDepth];
  for (auto _ : state) {
    for (int level = 0; level < kDepth; ++level) {
      blocks[level] = std::malloc(kLevelBytes[level]);
      bench::Use(blocks[level]);
    }
    for (int level = kDepth - 1; level >= 0; --level) std::free(blocks[level]);
  }
  state.counters[perCall::kNsPerCall] = perCall::NsPer(1.0);
  state.counters[perCall::kNsPerPair] = perCall::NsPer(kDepth);
}

void CounterReading(benchmark::State& state) {
  for (auto _ : state) {
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    bench::Use(count.QuadPart);
  }
  state.counters[perCall::kNsPerCall] = perCall::NsPer(1.0);
}

void GuardEntryExit(benchmark::State& state) {
  for (auto _ : state) rtl::Guarded([] {});
  state.counters[perCall::kNsPerCall] = perCall::NsPer(1.0);
}

}  // namespace

void RegisterLayerCases() {
  benchmark::RegisterBenchmark("HeapPair", HeapPair);
  benchmark::RegisterBenchmark("MallocPair", MallocPair);
  benchmark::RegisterBenchmark("HeapNested8", HeapNested8);
  benchmark::RegisterBenchmark("MallocNested8", MallocNested8);
  benchmark::RegisterBenchmark("QueryPerformanceCounter", CounterReading);
  benchmark::RegisterBenchmark("GuardEntryExit", GuardEntryExit);
}
