// The limit of the method's leaf on this core (limit.asm): the vector
// routine's order-4 form's arithmetic alone, on operands in registers,
// bounded by the pipes that execute it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernels/asmDeterminant.h"
#include "platform/cpuInfo.h"

extern "C" {
// Each executes count leaves' worth of the form's operations (count a
// multiple of 4) and returns bits of their results, which keep them live:
// in AVX's three-operand encoding (on a CPU with AVX), or in SSE's, each
// operation after a register copy.
ZELVIK_ASMCALL std::uint32_t LimitLeavesVex(std::size_t count);
ZELVIK_ASMCALL std::uint32_t LimitLeavesSse(std::size_t count);
}

// Whether the CPU and the OS run AVX, as the bench's CPU line says: then
// LimitLeavesVex measures the limit, without the copies.
inline bool LimitHasAvx() { return platform::ThisCpu().avx; }
