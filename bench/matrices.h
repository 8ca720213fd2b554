// The matrices the bench times.
#pragma once

#include <cstdint>
#include <vector>

namespace benchMatrices {

// The seed of the bench's matrices: the same matrix of each order in every run.
inline constexpr std::uint32_t kSeed = 20240601;

// An n x n matrix as a GO run fills it (FillRandomMatrix: k/100 with k from
// -5000 to 5000), from a fixed seed so that every run times the same values.
std::vector<float> GoRun(int n, std::uint32_t seed);

// The GO-run matrices the bench's set-up checks compare routines on, orders
// up to kHighestCheckedOrder: order 12 would cost twelve times order 11 at
// every start. A slip of one rounding can vanish in
// the last sum of one matrix: three matrices an order where that is cheap,
// one from order 10 on; matrix k of order n has seed CheckSeed(n, k).
inline constexpr int kHighestCheckedOrder = 11;
inline constexpr std::uint32_t CheckedMatrices(int n) { return n <= 9 ? 3u : 1u; }
inline constexpr std::uint32_t CheckSeed(int n, std::uint32_t k) {
  return 100 + 20 * k + static_cast<std::uint32_t>(n);
}

}  // namespace benchMatrices
