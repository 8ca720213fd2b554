#include "bench/layerCases.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/bareHeap.h"
#include "bench/floorDeterminant.h"
#include "bench/matrices.h"
#include "bench/perCall.h"
#include "bench/use.h"
#include "platform/win32.h"
#include "runtime/fpuGuard.h"
#if defined(_WIN32)
#include "bench/systemHeap.h"
#endif

namespace {

// The minor of an order-12 expansion's top level.
constexpr SIZE_T kMinorBytes = 11 * 11 * 4;
// Eight levels of an order-12 expansion: the minors of orders 11 down to 4.
constexpr int kDepth = 8;
constexpr SIZE_T kLevelBytes[kDepth] = {11 * 11 * 4, 10 * 10 * 4, 9 * 9 * 4, 8 * 8 * 4,
                                         7 * 7 * 4,   6 * 6 * 4,   5 * 5 * 4, 4 * 4 * 4};

// The block sources the cases compare, each made where a kernel level asks
// for its heap handle.
struct PlatformHeap {
  HANDLE heap = GetProcessHeap();
  void* Take(SIZE_T bytes) const { return HeapAlloc(heap, 0, bytes); }
  void Give(void* block) const { HeapFree(heap, 0, block); }
};

// Two calls, and a pointer moved up and back.
struct BareHeap {
  HANDLE heap = BareGetProcessHeap();
  void* Take(SIZE_T bytes) const { return BareHeapAlloc(heap, 0, bytes); }
  void Give(void* block) const { BareHeapFree(heap, 0, block); }
};

// The pointer escapes (bench::Use), so the compiler cannot drop a
// malloc/free pair as unused. (glibc's on Linux, msvcrt's on Windows.)
struct Malloc {
  void* Take(SIZE_T bytes) const { return std::malloc(bytes); }
  void Give(void* block) const { std::free(block); }
};

// One block and its return, the handle taken once.
template <class Blocks>
void Pair(benchmark::State& state) {
  const Blocks blocks;
  for (auto _ : state) {
    void* block = blocks.Take(kMinorBytes);
    bench::Use(block);
    blocks.Give(block);
  }
  state.counters[perCall::kNsPerCall] = perCall::NsPer(1.0);
  state.counters[perCall::kNsPerPair] = perCall::NsPer(1.0);
}

// Eight blocks, each with its own handle, returned in reverse.
template <class Blocks>
void Nested8(benchmark::State& state) {
  void* taken[kDepth];
  for (auto _ : state) {
    for (int level = 0; level < kDepth; ++level) {
      taken[level] = Blocks().Take(kLevelBytes[level]);
      bench::Use(taken[level]);
    }
    for (int level = kDepth - 1; level >= 0; --level) Blocks().Give(taken[level]);
  }
  state.counters[perCall::kNsPerCall] = perCall::NsPer(1.0);
  state.counters[perCall::kNsPerPair] = perCall::NsPer(kDepth);
}

// The blocks of an order-n expansion in the kernels' order, without the
// arithmetic: one block of (n-1)^2 floats per level above order 4, taken
// before the level's n sublevels and returned after them.
constexpr int kTreeOrder = 8;
constexpr double kTreePairs = 401;  // 1 + 8*(1 + 7*(1 + 6*(1 + 5)))

template <class Blocks>
void TreeLevel(int n) {
  if (n <= 4) return;
  const Blocks blocks;
  void* block = blocks.Take(static_cast<SIZE_T>((n - 1) * (n - 1) * 4));
  bench::Use(block);
  for (int col = 0; col < n; ++col) TreeLevel<Blocks>(n - 1);
  blocks.Give(block);
}

template <class Blocks>
void Tree8(benchmark::State& state) {
  for (auto _ : state) TreeLevel<Blocks>(kTreeOrder);
  state.counters[perCall::kNsPerCall] = perCall::NsPer(1.0);
  state.counters[perCall::kNsPerPair] = perCall::NsPer(kTreePairs);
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

// Nanoseconds of one call of `floor` on `matrix`, made `depth` bytes
// further down the stack.
[[gnu::noinline]] double TimedCall(float (*floor)(const float*, int), const std::vector<float>& matrix, int n,
                                   std::size_t depth) {
  volatile unsigned char* pad = static_cast<unsigned char*>(__builtin_alloca(depth + 1));
  pad[0] = 0;
  const auto start = std::chrono::steady_clock::now();
  bench::Use(floor(matrix.data(), n));
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

// The mean of the middle 80 %: a burst of load on the machine spoils single
// iterations, which this drops.
double TrimmedMean(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t cut = values.size() / 10;
  double sum = 0;
  for (std::size_t i = cut; i < values.size() - cut; ++i) sum += values[i];
  return sum / static_cast<double>(values.size() - 2 * cut);
}

// The floors that HeapInExpansion times in turn, by where their blocks come
// from; on Windows also kernel32's heap alone.
enum ExpansionFloor { kPlatformFloor, kBareFloor, kFrameFloor, kKernel32Floor };
float (*const kExpansionFloors[])(const float*, int) = {FloorDeterminantPlatformHeap, FloorDeterminantBareHeap,
                                                         FloorDeterminant,
#if defined(_WIN32)
                                                         FloorDeterminantKernel32Heap,
#endif
};
constexpr int kExpansionFloorCount = sizeof kExpansionFloors / sizeof kExpansionFloors[0];

void HeapInExpansion(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<float> matrix = benchMatrices::GoRun(n, 20240601);
  double blocks = 0;  // a(n) = 1 + n*a(n-1), a(4) = 0
  for (int k = 5; k <= n; ++k) blocks = 1 + k * blocks;
  std::vector<double> heapOwn, calls, kernel32Own, record;
  std::mt19937 random(n);
  int turn = 0;
  for (auto _ : state) {
    // Where the stack lies against the heap's arena and the bare heap's
    // buffer changes what the CPU takes for a dependence between their
    // addresses (they are compared modulo 4 KiB), by several per cent of a
    // call: each iteration moves the stack by a random multiple of 16 bytes
    // within 4 KiB, the same for all its calls, which run in a rotating
    // order so that none always runs first.
    const std::size_t depth = 16 * (random() % 256);
    double ns[kKernel32Floor + 1] = {};  // by ExpansionFloor; kernel32's stays 0 off Windows
    for (int i = 0; i < kExpansionFloorCount; ++i) {
      const int floor = (turn + i) % kExpansionFloorCount;
      ns[floor] = TimedCall(kExpansionFloors[floor], matrix, n, depth);
    }
    ++turn;
    heapOwn.push_back((ns[kPlatformFloor] - ns[kBareFloor]) / blocks);
    calls.push_back((ns[kBareFloor] - ns[kFrameFloor]) / blocks);
    if constexpr (kExpansionFloorCount > kKernel32Floor) {
      kernel32Own.push_back((ns[kKernel32Floor] - ns[kBareFloor]) / blocks);
      record.push_back((ns[kPlatformFloor] - ns[kKernel32Floor]) / blocks);
    }
  }
  state.counters[perCall::kNsPerCall] = perCall::NsPer(1.0);
  state.counters[perCall::kHeapNsPerPair] = TrimmedMean(heapOwn);
  state.counters[perCall::kCallsNsPerPair] = TrimmedMean(calls);
  if (!kernel32Own.empty()) {
    state.counters[perCall::kKernel32NsPerPair] = TrimmedMean(kernel32Own);
    state.counters[perCall::kRecordNsPerPair] = TrimmedMean(record);
  }
}

}  // namespace

void RegisterLayerCases() {
  benchmark::RegisterBenchmark("HeapPair", Pair<PlatformHeap>);
  benchmark::RegisterBenchmark("BarePair", Pair<BareHeap>);
  benchmark::RegisterBenchmark("MallocPair", Pair<Malloc>);
  benchmark::RegisterBenchmark("HeapNested8", Nested8<PlatformHeap>);
  benchmark::RegisterBenchmark("MallocNested8", Nested8<Malloc>);
  benchmark::RegisterBenchmark("HeapTree8", Tree8<PlatformHeap>);
  benchmark::RegisterBenchmark("MallocTree8", Tree8<Malloc>);
#if defined(_WIN32)
  benchmark::RegisterBenchmark("Kernel32Pair", Pair<systemHeap::Kernel32Heap>);
  benchmark::RegisterBenchmark("Kernel32Nested8", Nested8<systemHeap::Kernel32Heap>);
  benchmark::RegisterBenchmark("Kernel32Tree8", Tree8<systemHeap::Kernel32Heap>);
#endif
  benchmark::RegisterBenchmark("QueryPerformanceCounter", CounterReading);
  for (int n : {8, 10}) benchmark::RegisterBenchmark("HeapInExpansion", HeapInExpansion)->Arg(n);
  benchmark::RegisterBenchmark("GuardEntryExit", GuardEntryExit);
}
