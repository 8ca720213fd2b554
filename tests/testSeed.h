// The seeds of the randomized tests. Each kernel test draws its matrices
// from a series of seeds, base + i; the base is 0 unless ZELVIK_TEST_SEED
// sets it, so by default every run draws the same matrices, and another
// base draws others. When a test function fails, its SeedReport prints the
// base and the seed of the matrix in hand, and ZELVIK_TEST_SEED=<base>
// repeats the run. (The order box's fuzz reads its own, ZELVIK_FUZZ_SEED.)
//
// A seed is a decimal number or 0x-hex, below 2^32; an unset or empty
// variable gives the default. Anything else is refused before the first test
// function runs: the process ends with a message naming the variable, rather
// than quietly running the default series.
#pragma once

#include <QtTest>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace testSeed {

// The seed `text` spells, or nothing when it is not a seed. Leading zeros
// are decimal, not octal: "010" is 10.
inline std::optional<std::uint32_t> Parse(std::string_view text) {
  int radix = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    radix = 16;
    text.remove_prefix(2);
  }
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, radix);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The seed the environment variable `name` holds, or `fallback` when it is
// unset or empty; a value that is not a seed ends the process (status 2).
inline std::uint32_t FromEnvironment(const char* name, std::uint32_t fallback) {
  const QByteArray text = qgetenv(name);
  if (text.isEmpty()) return fallback;
  if (const auto seed = Parse(std::string_view(text.constData(), std::size_t(text.size())))) return *seed;
  std::fprintf(stderr, "%s=%s is not a seed: give a decimal or 0x-hex number below 2^32, or leave %s unset\n",
               name, text.constData(), name);
  std::fflush(stderr);
  std::exit(2);
}

// The base of the kernel tests' series, read once at start-up, so that a
// seed that is not one stops the executable before any test runs.
inline const std::uint32_t kBase = FromEnvironment("ZELVIK_TEST_SEED", 0);

// Hands out the seeds of a test function's series and names the latest one
// if the function fails.
class SeedReport {
 public:
  SeedReport() = default;
  SeedReport(const SeedReport&) = delete;
  SeedReport& operator=(const SeedReport&) = delete;
  ~SeedReport() {
    if (QTest::currentTestFailed())
      qInfo("matrix seed %u of base %u: ZELVIK_TEST_SEED=%u repeats the run", seed_, kBase, kBase);
  }

  // The seed of the series' i-th matrix, noted as the one in hand.
  std::uint32_t operator()(std::uint32_t i) { return seed_ = kBase + i; }

 private:
  std::uint32_t seed_ = 0;
};

}  // namespace testSeed
