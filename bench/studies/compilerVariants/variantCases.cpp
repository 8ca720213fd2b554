#include "bench/studies/compilerVariants/variantCases.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/studies/compilerVariants/compilerVariantList.h"
#include "bench/studies/compilerVariants/compilerVariants.h"
#include "bench/timeKernel.h"

namespace {

// Each built variant's timed loop, by name: a template instance per variant,
// so that the call is as direct as the shipped kernel's.
struct Timer {
  const char* name;
  void (*time)(benchmark::State&);
};
#define ZELVIK_TIMER(name, space, command, v3) {name, TimeKernel<space::CalcDeterminant>},
#define ZELVIK_NO_TIMER(name, command, why, v3)
constexpr Timer kTimers[] = {ZELVIK_COMPILER_VARIANTS(ZELVIK_TIMER, ZELVIK_NO_TIMER){nullptr, nullptr}};

void (*TimerOf(const char* name))(benchmark::State&) {
  for (const Timer& timer : kTimers)
    if (timer.name && std::strcmp(timer.name, name) == 0) return timer.time;
  return nullptr;
}

}  // namespace

// A variant that gives the shipped kernel's bits, whose cases are registered.
constexpr char kSameBits[] = "checked: the shipped kernel's bits";

void RegisterVariantCases(int maxOrder) {
  std::string names;
  for (std::size_t i = 0; i < kCompilerVariantCount; ++i) {
    const CompilerVariant& variant = kCompilerVariants[i];
    names += (i ? "," : "") + std::string(variant.name);
    std::string status = VariantUnavailable(variant);
    if (!status.empty()) {
      status = "skipped: " + status;
    } else {
      const std::string difference = VariantDifference(variant);
      // Whether its cases are timed is the filter's to say: the context
      // says what was found before timing.
      status = difference.empty() ? kSameBits : "differs: " + difference;
    }
    benchmark::AddCustomContext(std::string("compiled_variant/") + variant.name, status);
    benchmark::AddCustomContext(std::string("compiled_variant_command/") + variant.name, variant.command);
    if (status != kSameBits) {
      std::fprintf(stderr, "zelvik-bench: Compiled[%s] not timed: %s\n", variant.name, status.c_str());
      continue;
    }
    const std::string caseName = std::string("Compiled[") + variant.name + "]";
    for (int n = 2; n <= maxOrder; ++n) benchmark::RegisterBenchmark(caseName.c_str(), TimerOf(variant.name))->Arg(n);
  }
  benchmark::AddCustomContext("compiled_variants", names);
}
