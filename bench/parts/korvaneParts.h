// The compiled kernel with one thing changed at a time, for the bench's parts
// (bench/parts/split.h). Every variant takes its blocks from the bench's bare
// heap (bench/bareHeap.h) through the kernel's three calls.
// matrix: n x n row-major float32 with room for 12 bytes read past its end.
#pragma once

// mainUnit/calcDeterminant.cpp itself, compiled once more with its three heap
// calls to the bare heap (bench/parts/korvaneBareHeap.h): the same bits.
namespace compiledBareHeap {
float CalcDeterminant(const float* matrix, int n);
}

namespace korvaneParts {

// The kernel's expansion, each minor row written 16 bytes at a time, its
// order-4 minors evaluated by the shipped kernel's call: the same bits.
float Pieces(const float* matrix, int n);
// The same with 0.0 in place of each order-4 minor's determinant, no call.
float NoLeaf(const float* matrix, int n);
// The same without copying: the calls above the leaves, the frames, the
// blocks' pointer moves and the accumulation.
float CallsOnly(const float* matrix, int n);

// The shipped kernel's order-4 call on count minors 16 floats apart, one
// after another; the sum of their determinants.
float Leaves(const float* minors, int count);

}  // namespace korvaneParts
