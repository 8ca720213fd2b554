// The seeds of the kernels' randomized tests. Each test draws its matrices
// from a series of seeds, base + i; the base is 0 unless ZELVIK_TEST_SEED
// (decimal or 0x-hex) sets it, so by default every run draws the same
// matrices, and another base draws others. When a test function fails, its
// SeedReport prints the base and the seed of the matrix in hand, and
// ZELVIK_TEST_SEED=<base> repeats the run. (The order box's fuzz has its own
// seed, ZELVIK_FUZZ_SEED.)
#pragma once

#include <QtTest>

#include <cstdint>

namespace testSeed {

inline std::uint32_t Base() {
  bool ok = false;
  const uint base = qEnvironmentVariable("ZELVIK_TEST_SEED").toUInt(&ok, 0);
  return ok ? base : 0;
}

// Hands out the seeds of a test function's series and names the latest one
// if the function fails.
class SeedReport {
 public:
  SeedReport() : base_(Base()) {}
  SeedReport(const SeedReport&) = delete;
  SeedReport& operator=(const SeedReport&) = delete;
  ~SeedReport() {
    if (QTest::currentTestFailed())
      qInfo("matrix seed %u of base %u: ZELVIK_TEST_SEED=%u repeats the run", seed_, base_, base_);
  }

  // The seed of the series' i-th matrix, noted as the one in hand.
  std::uint32_t operator()(std::uint32_t i) { return seed_ = base_ + i; }

 private:
  std::uint32_t base_;
  std::uint32_t seed_ = 0;
};

}  // namespace testSeed
