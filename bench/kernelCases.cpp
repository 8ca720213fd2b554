#include "bench/kernelCases.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/floorDeterminant.h"
#include "bench/matrices.h"
#include "bench/perCall.h"
#include "bench/use.h"
#include "kernels/asmDeterminant.h"
#include "mainUnit/calcDeterminant.h"

namespace {

float Compiled(const float* matrix, int n) { return compiledKernel::CalcDeterminant(matrix, n); }
float Asm(const float* matrix, int n) {
  // As the window passes it (AsmCount).
  return AsmDeterminant(matrix, AsmCount(n));
}
float Floor(const float* matrix, int n) { return FloorDeterminant(matrix, n); }
float FloorNarrow(const float* matrix, int n) { return FloorDeterminantNarrowStores(matrix, n); }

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

}  // namespace

// Order by order, the routines side by side (the order they run in unless
// repetitions are interleaved).
void RegisterKernelCases(int maxOrder) {
  for (int n = 2; n <= maxOrder; ++n) {
    benchmark::RegisterBenchmark("Compiled", TimeKernel<Compiled>)->Arg(n);
    benchmark::RegisterBenchmark("Asm", TimeKernel<Asm>)->Arg(n);
    benchmark::RegisterBenchmark("Floor", TimeKernel<Floor>)->Arg(n);
    benchmark::RegisterBenchmark("FloorNarrow", TimeKernel<FloorNarrow>)->Arg(n);
  }
}
