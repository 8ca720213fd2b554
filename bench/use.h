// Keeping the compiler from dropping work that the bench times.
#pragma once

#include <benchmark/benchmark.h>

namespace bench {

// The value escapes into an empty asm statement that also clobbers memory:
// the computation of it must happen, and a pointer handed over counts as
// used (a malloc/free pair around it stays).
//
// Always through benchmark's const overload: its DoNotOptimize(T&) has an
// in-out operand with two alternatives ("+m,r"), and GCC 12 with
// AddressSanitizer compiled it with the operand in one stack slot and the
// variable read back from another, so free() was handed a stale pointer.
template <class T>
inline void Use(const T& value) {
  benchmark::DoNotOptimize(value);
}

}  // namespace bench
