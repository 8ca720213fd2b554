#include "bench/studies/compilerVariants/compilerVariants.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/studies/compilerVariants/compilerVariantList.h"
#include "bench/matrices.h"
#include "mainUnit/calcDeterminant.h"
#include "verify/recordedResultsFile.h"
#include "verify/testMatrices.h"

using benchMatrices::kHighestCheckedOrder;
using testMatrices::Bits;

#define ZELVIK_BUILT_VARIANT(name, space, command, v3) {name, command, space::CalcDeterminant, nullptr, v3},
#define ZELVIK_MISSING_VARIANT(name, command, why, v3) {name, command, nullptr, why, v3},
const CompilerVariant kCompilerVariants[] = {ZELVIK_COMPILER_VARIANTS(ZELVIK_BUILT_VARIANT, ZELVIK_MISSING_VARIANT)};
const std::size_t kCompilerVariantCount = sizeof kCompilerVariants / sizeof kCompilerVariants[0];

namespace {

std::string Hex(float x) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08" PRIx32, Bits(x));
  return text;
}

}  // namespace

std::string VariantUnavailable(const CompilerVariant& variant) {
  if (!variant.determinant) return variant.missing;
  __builtin_cpu_init();
  if (variant.needsX8664V3 && !__builtin_cpu_supports("x86-64-v3"))
    return "this CPU lacks x86-64-v3 (AVX2, FMA, BMI2, MOVBE)";
  return {};
}

namespace {

// A matrix with the shipped kernel's result on it.
struct Case {
  int n;
  std::vector<float> matrix;
  float expected;
  std::string which;
};

// The matrices every variant is checked on, made once: the shipped kernel's
// result is the same for every variant.
const std::vector<Case>& CheckedCases(std::string* error) {
  static std::string readError;
  static const std::vector<Case> cases = [] {
    std::vector<Case> made;
    for (int n = 0; n <= kHighestCheckedOrder; ++n) {
      for (std::uint32_t k = 0; k < benchMatrices::CheckedMatrices(n); ++k) {
        const std::uint32_t seed = benchMatrices::CheckSeed(n, k);
        std::vector<float> a = benchMatrices::GoRun(n, seed);
        const float expected = compiledKernel::CalcDeterminant(a.data(), n);
        made.push_back({n, std::move(a), expected, "the GO-run matrix of seed " + std::to_string(seed)});
      }
    }
    // The recorded matrices hold values a GO run rarely makes (zeros,
    // extremes, cancellations), with the bits the tests hold the shipped
    // kernel to, read by the recorded results' reader (verify/recordedResultsFile.h): a
    // file or a line that cannot be read is the error, and none of its
    // matrices is a case.
    const recordedResults::File recorded = recordedResults::Read(ZELVIK_RECORDED_RESULTS);
    if (!recorded.opened) {
      readError = std::string("cannot read ") + ZELVIK_RECORDED_RESULTS;
      return made;
    }
    for (const recordedResults::Line& r : recorded.lines) {
      if (!r.read) {
        readError = std::string(ZELVIK_RECORDED_RESULTS) + ", line " + std::to_string(r.number) +
                    ": not a recorded matrix";
        return made;
      }
      if (r.n > kHighestCheckedOrder) continue;
      float expected;
      std::memcpy(&expected, &r.determinant, sizeof expected);
      made.push_back({r.n, recordedResults::Matrix(r.elements), expected,
                      "the recorded matrix of line " + std::to_string(r.number)});
    }
    return made;
  }();
  *error = readError;
  return cases;
}

}  // namespace

std::string VariantDifference(const CompilerVariant& variant) {
  std::string error;
  const std::vector<Case>& cases = CheckedCases(&error);
  if (!error.empty()) return "the recorded matrices: " + error;
  for (const Case& c : cases) {
    const float result = variant.determinant(c.matrix.data(), c.n);
    if (Bits(result) != Bits(c.expected))
      return "order " + std::to_string(c.n) + ", " + c.which + ": gives " + Hex(result) + ", the shipped kernel " +
             Hex(c.expected);
  }
  return {};
}
