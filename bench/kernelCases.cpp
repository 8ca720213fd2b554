#include "bench/kernelCases.h"

#include <benchmark/benchmark.h>

#include "bench/floorDeterminant.h"
#include "bench/timeKernel.h"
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
