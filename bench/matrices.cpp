/*
 * Fills an n x n matrix from a generator seeded anew in each call, so equal arguments give equal
 * matrices.
 */
#include "bench/matrices.h"

#include <cstddef>

#include "mainUnit/randomMatrix.h"
#include "runtime/random.h"

namespace benchMatrices {

std::vector<float> GoRun(int n, std::uint32_t seed) {
  rtl::TRandom random;
  random.Seed(seed);
  std::vector<float> m(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  FillRandomMatrix(m.data(), n, random);
  return m;
}

}  // namespace benchMatrices
