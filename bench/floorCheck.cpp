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

}  // namespace

std::string FloorCheckFailure() {
  for (const auto& floor : kFloors) {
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
  }
  for (int n = 2; n <= benchMatrices::kHighestCheckedOrder; ++n) {
    for (std::uint32_t k = 0; k < benchMatrices::CheckedMatrices(n); ++k) {
      const std::vector<float> a = benchMatrices::GoRun(n, benchMatrices::CheckSeed(n, k));
      const float asmResult = AsmDeterminant(a.data(), static_cast<std::size_t>(n));
      for (const auto& floor : kFloors) {
        const float result = floor.determinant(a.data(), n);
        if (Bits(result) != Bits(asmResult))
          return std::string(floor.name) + ", order " + std::to_string(n) + ", GO-run matrix " + std::to_string(k) +
                 ": gives " + std::to_string(result) + ", AsmDeterminant " + std::to_string(asmResult) +
                 " (the bits differ)";
      }
    }
  }
  return {};
}
