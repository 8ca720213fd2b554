#include "bench/clockEstimate.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr int kAddsPerBlock = 1000;  // the .rept count below
constexpr int kBlocks = 20000;       // 20 million adds, about 10 ms at 2 GHz
constexpr int kTries = 5;

// Nanoseconds for kBlocks * kAddsPerBlock dependent adds.
double TimeAddChain() {
  unsigned long value = 0;
  unsigned long step = 1;
  asm volatile("" : "+r"(step));  // not a constant the core could fold
  const auto start = std::chrono::steady_clock::now();
  for (int block = 0; block < kBlocks; ++block) {
    // Each add needs the result of the one before: one per cycle. The loop's
    // own counter and branch run beside the chain.
    asm volatile(".rept 1000\n\tadd %1, %0\n\t.endr" : "+r"(value) : "r"(step));
  }
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

double EstimateCoreGhz() {
  double best = TimeAddChain();
  for (int i = 1; i < kTries; ++i) best = std::min(best, TimeAddChain());
  return static_cast<double>(kBlocks) * kAddsPerBlock / best;
}
