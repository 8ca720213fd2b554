// The vector routine with one thing changed at a time, for the bench's parts
// (bench/parts/split.h): asmParts-x64.asm and asmParts-x86.asm, assembled
// once per variant. Every variant takes its blocks from the bench's bare heap
// (bench/bareHeap.h) through the routine's three calls; each is called as
// the window calls AsmDeterminant.
// matrix: count x count row-major float32 with room for 12 bytes read past
// its end.
#pragma once

#include <cstddef>

#include "kernels/asmDeterminant.h"

extern "C" {
// The routine's copy and calls, its blocks the bare heap's: the same bits.
ZELVIK_ASMCALL float AsmPartsBareHeap(const float* matrix, std::size_t count);
// An order-5 level copies its five order-4 minors before it evaluates them:
// the same bits.
ZELVIK_ASMCALL float AsmPartsSpaced(const float* matrix, std::size_t count);
// The same with each minor row written 16 bytes at a time: the same bits.
ZELVIK_ASMCALL float AsmPartsPieces(const float* matrix, std::size_t count);
// The same with 0.0 in place of each order-4 minor's determinant, no call.
ZELVIK_ASMCALL float AsmPartsNoLeaf(const float* matrix, std::size_t count);
// The same without copying: the calls above the leaves, the frames, the
// blocks' pointer moves and the accumulation.
ZELVIK_ASMCALL float AsmPartsCallsOnly(const float* matrix, std::size_t count);

// The core's order-4 call on count minors 16 floats apart, one after
// another; the last one's determinant.
ZELVIK_ASMCALL float AsmPartsLeaves(const float* minors, std::size_t count);
}
