#include "bench/floorCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/floorDeterminant.h"
#include "bench/matrices.h"
#include "kernels/asmDeterminant.h"
#include "tests/matrices.h"

using namespace testMatrices;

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
