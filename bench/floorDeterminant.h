// The bench's yardstick: the determinant by the kernels' method (fixed forms
// for orders 2-4, expansion along row 0 above, one platform-heap block per
// level), with every minor row written by 16-byte stores and the SSE order-4
// form inlined into the order-5 level. It follows the vector routine's
// float operations step for step, so it gives AsmDeterminant's bits; what
// differs is only how the minors are written.
#pragma once

// n x n row-major float32 matrix, 2 <= n <= kFloorMaxOrder.
constexpr int kFloorMaxOrder = 17;
float FloorDeterminant(const float* matrix, int n);

// The same, with each row of every order-4 minor written by four 4-byte
// stores, as the vector routine writes its minors, and read by the order-4
// form's 16-byte loads: against FloorDeterminant, the cost of loads that
// cannot be forwarded from narrower stores. Same bits.
float FloorDeterminantNarrowStores(const float* matrix, int n);

// The same as FloorDeterminant, with each level's minor in its own stack
// frame instead of a heap block: against FloorDeterminant, what the heap's
// requests and frees cost inside an expansion of this shape. Same bits.
float FloorDeterminantFrameBlocks(const float* matrix, int n);

// The same with its blocks from the bare heap (bench/bareHeap.h), through
// the same three calls per level: against FloorDeterminant, what the
// platform heap's own work costs. Same bits.
float FloorDeterminantBareHeap(const float* matrix, int n);
