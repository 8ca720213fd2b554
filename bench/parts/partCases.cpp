/*
 * Puts the kernels and their variants behind one function signature and lists the variants in a
 * table, each beside the kernel whose bits it must give. Registration turns the table's rows into
 * timed cases, one for each order, while the check runs the same rows against their kernels
 * without timing anything. The limit and the order-4 leaf cases work on a fixed amount of data, so
 * they stand outside the table and are registered once, with no order in their names.
 */
#include "bench/parts/partCases.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bench/matrices.h"
#include "bench/parts/asmParts.h"
#include "bench/parts/korvaneParts.h"
#include "bench/parts/limit.h"
#include "bench/perCall.h"
#include "bench/use.h"
#include "kernels/asmDeterminant.h"
#include "mainUnit/calcDeterminant.h"
#include "verify/testMatrices.h"

namespace {

using Determinant = float (*)(const float*, int);

float Compiled(const float* a, int n) { return compiledKernel::CalcDeterminant(a, n); }
float Asm(const float* a, int n) { return AsmDeterminant(a, AsmCount(n)); }

// The routines' own type: on x86-64 it carries their calling convention.
template <decltype(&AsmPartsBareHeap) Routine>
float AsmVariant(const float* a, int n) {
  // The routine is a template argument, so this is a direct call and each routine gets its own
  // function of type Determinant.
  return Routine(a, AsmCount(n));
}

struct Variant {
  const char* name;
  Determinant determinant;
  Determinant imitated;  // nullptr: it computes no determinant
};

// It must stay constexpr: RegisterVariants passes the determinant members on as template
// arguments.
constexpr Variant kVariants[] = {
    {"AsmBareHeap", AsmVariant<AsmPartsBareHeap>, Asm},
    {"AsmSpaced", AsmVariant<AsmPartsSpaced>, Asm},
    {"AsmPieces", AsmVariant<AsmPartsPieces>, Asm},
    {"AsmNoLeaf", AsmVariant<AsmPartsNoLeaf>, nullptr},
    {"AsmCallsOnly", AsmVariant<AsmPartsCallsOnly>, nullptr},
    {"CompiledBareHeap", compiledBareHeap::CalcDeterminant, Compiled},
    {"CompiledPieces", korvaneParts::Pieces, Compiled},
    {"CompiledNoLeaf", korvaneParts::NoLeaf, nullptr},
    {"CompiledCallsOnly", korvaneParts::CallsOnly, nullptr},
};

// The variants copy 16 bytes at a time and read up to 12 past a matrix.
constexpr std::size_t kRoom = 4;

// The room goes after the last element, so rows stay n floats apart; 4 floats are 16 bytes, enough
// for the 12 read past the end.
std::vector<float> WithRoom(std::vector<float> matrix) {
  matrix.resize(matrix.size() + kRoom, 0.0f);
  return matrix;
}

template <Determinant kDeterminant>
void TimeVariant(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<float> matrix = WithRoom(benchMatrices::GoRun(n, benchMatrices::kSeed));
  const float* elements = matrix.data();
  for (auto _ : state) {
    // The pointer is handed out and memory then counts as changed, so the compiler can't compute
    // the determinant once and reuse it for later iterations.
    bench::Use(elements);
    benchmark::ClobberMemory();
    bench::Use(kDeterminant(elements, n));
  }
  state.counters[perCall::kNsPerCall] = perCall::NsPer(1.0);
  state.counters[perCall::kNsPerLeaf] = perCall::NsPer(perCall::Leaves(n));
}

template <std::size_t... i>
void RegisterVariants(int maxOrder, std::index_sequence<i...>) {
  // One instantiation of TimeVariant for each table row, in the same order, so timed[v] belongs to
  // kVariants[v]. A maxOrder below 5 registers nothing.
  constexpr void (*timed[])(benchmark::State&) = {TimeVariant<kVariants[i].determinant>...};
  for (std::size_t v = 0; v < sizeof...(i); ++v)
    for (int n = 5; n <= maxOrder; ++n) benchmark::RegisterBenchmark(kVariants[v].name, timed[v])->Arg(n);
}

// Leaves a call of the limit and of each kernel's leaf case.
constexpr std::size_t kLimitLeaves = 4096;
constexpr int kMinors = 16;

void TimeLimit(benchmark::State& state) {
  // Chosen once, before the timed loop. kLimitLeaves is a multiple of 4, as both routines require.
  const auto leaves = LimitHasAvx() ? LimitLeavesVex : LimitLeavesSse;
  for (auto _ : state) bench::Use(leaves(kLimitLeaves));
  state.counters[perCall::kNsPerCall] = perCall::NsPer(1.0);
  state.counters[perCall::kNsPerLeaf] = perCall::NsPer(kLimitLeaves);
  state.SetLabel(LimitHasAvx() ? "AVX encoding" : "SSE encoding, with register copies");
}

// kMinors order-4 minors of GO-run values, 16 floats apart, as a level's
// block holds them.
std::vector<float> Minors() {
  std::vector<float> minors;
  for (int k = 0; k < kMinors; ++k) {
    // An order-4 matrix is exactly 16 floats, so appending them without padding gives the spacing
    // the leaf routines expect. The seeds run from 104 (k = 0) to 404 (k = 15).
    const std::vector<float> m = benchMatrices::GoRun(4, benchMatrices::CheckSeed(4, static_cast<std::uint32_t>(k)));
    minors.insert(minors.end(), m.begin(), m.end());
  }
  return minors;
}

template <float (*kLeaves)(const float*, int)>
void TimeLeaves(benchmark::State& state) {
  const std::vector<float> minors = Minors();
  const float* elements = minors.data();
  for (auto _ : state) {
    bench::Use(elements);
    benchmark::ClobberMemory();
    bench::Use(kLeaves(elements, kMinors));
  }
  state.counters[perCall::kNsPerCall] = perCall::NsPer(1.0);
  // One call evaluates all 16 minors, so a call of 80 ns is reported as 5 ns a leaf.
  state.counters[perCall::kNsPerLeaf] = perCall::NsPer(kMinors);
}

float AsmLeaves(const float* minors, int count) { return AsmPartsLeaves(minors, static_cast<std::size_t>(count)); }

}  // namespace

void RegisterPartCases(int maxOrder) {
  RegisterVariants(maxOrder, std::make_index_sequence<sizeof kVariants / sizeof kVariants[0]>{});
  benchmark::RegisterBenchmark("Limit", TimeLimit);
  benchmark::RegisterBenchmark("AsmLeaves", TimeLeaves<AsmLeaves>);
  benchmark::RegisterBenchmark("CompiledLeaves", TimeLeaves<korvaneParts::Leaves>);
}

std::string PartCasesCheckFailure() {
  for (int n = 5; n <= benchMatrices::kHighestCheckedOrder; ++n) {
    for (std::uint32_t k = 0; k < benchMatrices::CheckedMatrices(n); ++k) {
      const std::vector<float> a = WithRoom(benchMatrices::GoRun(n, benchMatrices::CheckSeed(n, k)));
      // Each kernel runs once a matrix, and its result serves all the variants that imitate it.
      const float asmResult = Asm(a.data(), n);
      const float compiledResult = Compiled(a.data(), n);
      for (const Variant& variant : kVariants) {
        if (variant.imitated == nullptr) continue;
        const float expected = variant.imitated == Asm ? asmResult : compiledResult;
        const float result = variant.determinant(a.data(), n);
        // Comparing bits also tells 0.0 from -0.0, which == would take as equal.
        if (testMatrices::Bits(result) != testMatrices::Bits(expected))
          return std::string(variant.name) + ", order " + std::to_string(n) + ", GO-run matrix " + std::to_string(k) +
                 ": gives " + std::to_string(result) + ", the kernel it is a variant of " + std::to_string(expected) +
                 " (the bits differ)";
      }
    }
  }
  return {};
}
