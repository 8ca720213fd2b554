// Counters in nanoseconds per unit of work, under names that the JSON output
// and bench/plot.py share.
#pragma once

#include <benchmark/benchmark.h>

namespace perCall {

// Counter names in the JSON output.
inline constexpr const char kNsPerCall[] = "ns_per_call";
inline constexpr const char kNsPerLeaf[] = "ns_per_leaf";
inline constexpr const char kNsPerPair[] = "ns_per_pair";

// Counters that are the difference of two timings made side by side (the
// heap inside an expansion): near zero they may come out negative, so the
// console shows them with their spread over the repetitions.
inline constexpr const char kHeapNsPerPair[] = "heap_ns_per_pair";
inline constexpr const char kCallsNsPerPair[] = "calls_ns_per_pair";
inline constexpr const char kKernel32NsPerPair[] = "kernel32_ns_per_pair";
inline constexpr const char kRecordNsPerPair[] = "record_ns_per_pair";
inline constexpr const char* kDifferences[] = {kHeapNsPerPair, kCallsNsPerPair, kKernel32NsPerPair,
                                               kRecordNsPerPair};

// Nanoseconds per `units` units of work per iteration: the library divides
// the case's time by iterations * units * 1e-9 seconds.
inline benchmark::Counter NsPer(double units) {
  return benchmark::Counter(units * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The order-4 evaluations of an order-n expansion: n!/24 for n >= 4, none
// below.
inline double Leaves(int n) {
  if (n < 4) return 0.0;
  double leaves = 1.0;
  for (int k = 5; k <= n; ++k) leaves *= k;
  return leaves;
}

}  // namespace perCall
