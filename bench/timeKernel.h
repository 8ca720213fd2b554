// The timed loop of a determinant case: one call a iteration on the bench's
// GO-run matrix of the case's order, with ns_per_call and, from order 4,
// ns_per_leaf.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/matrices.h"
#include "bench/perCall.h"
#include "bench/use.h"

// The kernel is a template argument, so that the call is a direct one, as
// the window makes it.
template <float (*Kernel)(const float*, int)>
void TimeKernel(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<float> matrix = benchMatrices::GoRun(n, benchMatrices::kSeed);
  const float* elements = matrix.data();
  for (auto _ : state) {
    // The matrix may have changed, as far as the compiler knows: the call is
    // made afresh each time, and its result is used.
    bench::Use(elements);
    benchmark::ClobberMemory();
    const float determinant = Kernel(elements, n);
    bench::Use(determinant);
  }
  state.counters[perCall::kNsPerCall] = perCall::NsPer(1.0);
  if (n >= 4) state.counters[perCall::kNsPerLeaf] = perCall::NsPer(perCall::Leaves(n));
}
