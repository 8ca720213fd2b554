// Eigen's fixed-size path: the order is a template argument, so the
// factorisation is unrolled for it and its storage lives on the stack, the
// best case of the library for these small matrices. On 32-bit x86 the file
// is built with SSE arithmetic, as Eigen vectorizes it there.
#include "bench/studies/lu/luCases.h"

#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bench/matrices.h"
#include "bench/perCall.h"
#include "bench/use.h"
#include "verify/testMatrices.h"

namespace {

constexpr int kFirstOrder = 4;
constexpr int kLastOrder = 17;

template <int N>
using RowMajor = Eigen::Matrix<float, N, N, Eigen::RowMajor>;

// The determinant of the n x n row-major matrix at `elements`: the product
// of U's diagonal, negated for an odd number of row swaps.
template <int N>
float LuDeterminant(const float* elements) {
  return Eigen::PartialPivLU<RowMajor<N>>(Eigen::Map<const RowMajor<N>>(elements)).determinant();
}

template <int N>
void TimeLu(benchmark::State& state) {
  const std::vector<float> matrix = benchMatrices::GoRun(N, benchMatrices::kSeed);
  const float* elements = matrix.data();
  for (auto _ : state) {
    bench::Use(elements);
    benchmark::ClobberMemory();
    bench::Use(LuDeterminant<N>(elements));
  }
  state.counters[perCall::kNsPerCall] = perCall::NsPer(1.0);
}

template <int... Offsets>
void RegisterOrders(std::integer_sequence<int, Offsets...>) {
  (benchmark::RegisterBenchmark("LU", TimeLu<kFirstOrder + Offsets>)->Arg(kFirstOrder + Offsets), ...);
}

using Determinant = float (*)(const float*);

template <int... Offsets>
constexpr auto DeterminantsOf(std::integer_sequence<int, Offsets...>) {
  return std::array<Determinant, sizeof...(Offsets)>{LuDeterminant<kFirstOrder + Offsets>...};
}

}  // namespace

void RegisterLuCases() { RegisterOrders(std::make_integer_sequence<int, kLastOrder - kFirstOrder + 1>()); }

std::string LuCheckFailure() {
  constexpr auto determinants = DeterminantsOf(std::make_integer_sequence<int, 6>());
  for (int n = kFirstOrder; n <= 9; ++n) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
      const std::vector<float> a = testMatrices::SmallIntegers(n, seed);
      const double exact = static_cast<double>(testMatrices::ExactDeterminant(a, n));
      const double lu = determinants[n - kFirstOrder](a.data());
      // Rounding in the elimination: a relative error far above float32's
      // 6e-8 per step, far below that of a wrong factorisation.
      if (std::fabs(lu - exact) > 1e-3 * std::fmax(1.0, std::fabs(exact)))
        return "order " + std::to_string(n) + ", integer matrix " + std::to_string(seed) + ": gives " +
               std::to_string(lu) + ", the exact determinant is " + std::to_string(exact);
    }
  }
  return {};
}
