#include "floorCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "floorDeterminant.h"
#include "kernels/asmDeterminant.h"
#include "matrices.h"

namespace {

// The exact determinant of an integer matrix by fraction-free elimination:
// every division is exact and every intermediate is a minor of the matrix.
std::int64_t ExactDeterminant(const std::vector<float>& a, int n) {
  std::vector<std::int64_t> m(a.begin(), a.end());
  const auto at = [&](int r, int c) -> std::int64_t& { return m[static_cast<std::size_t>(r) * n + c]; };
  std::int64_t sign = 1, previous = 1;
  for (int k = 0; k < n - 1; ++k) {
    if (at(k, k) == 0) {
      int pivot = k + 1;
      while (pivot < n && at(pivot, k) == 0) ++pivot;
      if (pivot == n) return 0;
      for (int c = 0; c < n; ++c) std::swap(at(k, c), at(pivot, c));
      sign = -sign;
    }
    for (int i = k + 1; i < n; ++i)
      for (int j = k + 1; j < n; ++j) at(i, j) = (at(i, j) * at(k, k) - at(i, k) * at(k, j)) / previous;
    previous = at(k, k);
  }
  return sign * at(n - 1, n - 1);
}

// Entries from -r to r, with r small enough that every partial sum of the
// expansion (at most n*r times a Hadamard bound of order n-1) stays below
// 2^24: float32 then holds every intermediate exactly.
std::vector<float> SmallIntegers(int n, std::uint32_t seed) {
  const int r = n <= 7 ? 3 : 1;
  std::mt19937 engine(seed);
  std::uniform_int_distribution<int> k(-r, r);
  std::vector<float> m(static_cast<std::size_t>(n) * n);
  for (float& x : m) x = static_cast<float>(k(engine));
  return m;
}

std::uint32_t Bits(float x) {
  std::uint32_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

}  // namespace

std::string FloorCheckFailure() {
  const struct {
    const char* name;
    float (*determinant)(const float*, int);
  } floors[] = {{"floor", FloorDeterminant},
                {"floor with 4-byte stores", FloorDeterminantNarrowStores},
                {"floor with frame blocks", FloorDeterminantFrameBlocks},
                {"floor with the bare heap", FloorDeterminantBareHeap}};
  for (const auto& floor : floors) {
    for (int n = 4; n <= 9; ++n) {
      for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        const std::vector<float> a = SmallIntegers(n, seed);
        const std::int64_t exact = ExactDeterminant(a, n);
        const float result = floor.determinant(a.data(), n);
        if (static_cast<double>(result) != static_cast<double>(exact))
          return std::string(floor.name) + ", order " + std::to_string(n) + ", integer matrix " +
                 std::to_string(seed) + ": gives " + std::to_string(result) + ", the exact determinant is " +
                 std::to_string(exact);
      }
    }
    for (int n = 2; n <= 9; ++n) {
      const std::vector<float> a = benchMatrices::GoRun(n, 100 + static_cast<std::uint32_t>(n));
      const float result = floor.determinant(a.data(), n);
      const float asmResult = AsmDeterminant(a.data(), static_cast<std::size_t>(n));
      if (Bits(result) != Bits(asmResult))
        return std::string(floor.name) + ", order " + std::to_string(n) + ", GO-run matrix: gives " +
               std::to_string(result) + ", AsmDeterminant " + std::to_string(asmResult) + " (the bits differ)";
    }
  }
  return {};
}
