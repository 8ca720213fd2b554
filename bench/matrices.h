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

}  // namespace benchMatrices
