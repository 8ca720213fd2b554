#include "bench/floorCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/floorDeterminant.h"
#include "bench/matrices.h"
#include "kernels/asmDeterminant.h"
#include "verify/testMatrices.h"

using namespace testMatrices;

namespace {

constexpr struct {
  const char* name;
  float (*determinant)(const float*, int);
} kFloors[] = {{"floor", FloorDeterminant},
               {"floor with 4-byte stores", FloorDeterminantNarrowStores},
               {"floor with platform-heap blocks", FloorDeterminantPlatformHeap},
               {"floor with bare-heap blocks", FloorDeterminantBareHeap},
#if defined(_WIN32)
               {"floor with kernel32's heap blocks", FloorDeterminantKernel32Heap},
#endif
};

// Rows 1 and 2 equal and row 0 -1, 1, -1, ...: every minor of row 0 is
// exactly 0 (+0, a sum of terms that cancel), every a(0,col)*sign is -1, so
// every term of the outermost sum is -0: the sum is +0 only because it
// starts from +0, as the method's does.
std::vector<float> NegativeZeroTerms(int n, std::uint32_t seed) {
  std::vector<float> a = SmallIntegers(n, seed);
  for (int c = 0; c < n; ++c) {
    a[static_cast<std::size_t>(c)] = c % 2 == 0 ? -1.0f : 1.0f;
    a[static_cast<std::size_t>(2 * n + c)] = a[static_cast<std::size_t>(n + c)];
  }
  return a;
}

std::vector<float> GoRunChecked(int n, std::uint32_t k) {
  return benchMatrices::GoRun(n, benchMatrices::CheckSeed(n, k));
}
std::vector<float> Integers(int n, std::uint32_t k) { return SmallIntegers(n, k + 1); }

// The matrices each floor is held to, order by order: AsmDeterminant's
// bits on every one, and the exact determinant where it is an integer
// matrix that float32 holds exactly (orders up to 9).
constexpr struct {
  const char* name;
  int lowest, highest;
  std::uint32_t perOrder;  // 0: benchMatrices::CheckedMatrices(n)
  std::vector<float> (*make)(int n, std::uint32_t k);
  bool exact;
} kMatrices[] = {
    {"integer matrix", 4, 9, 4, Integers, true},
    {"integer matrix of -0 terms", 5, 9, 1, NegativeZeroTerms, true},
    // GO-run values are k/100: their products round, so a change in the
    // order of the operations shows in the bits.
    {"GO-run matrix", 2, benchMatrices::kHighestCheckedOrder, 0, GoRunChecked, false},
};

}  // namespace

std::string FloorCheckFailure() {
  for (const auto& kind : kMatrices) {
    for (int n = kind.lowest; n <= kind.highest; ++n) {
      const std::uint32_t count = kind.perOrder ? kind.perOrder : benchMatrices::CheckedMatrices(n);
      for (std::uint32_t k = 0; k < count; ++k) {
        const std::vector<float> a = kind.make(n, k);
        const float asmResult = AsmDeterminant(a.data(), static_cast<std::size_t>(n));
        const std::string matrix = ", order " + std::to_string(n) + ", " + kind.name + " " + std::to_string(k);
        for (const auto& floor : kFloors) {
          const float result = floor.determinant(a.data(), n);
          if (kind.exact) {
            const std::int64_t exact = ExactDeterminant(a, n);
            if (static_cast<double>(result) != static_cast<double>(exact))
              return std::string(floor.name) + matrix + ": gives " + std::to_string(result) +
                     ", the exact determinant is " + std::to_string(exact);
          }
          if (Bits(result) != Bits(asmResult))
            return std::string(floor.name) + matrix + ": gives " + std::to_string(result) + " (bits " +
                   std::to_string(Bits(result)) + "), AsmDeterminant " + std::to_string(asmResult) + " (bits " +
                   std::to_string(Bits(asmResult)) + ")";
        }
      }
    }
  }
  return {};
}
