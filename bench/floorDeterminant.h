// The bench's yardstick: the determinant by the kernels' method (fixed forms
// for orders 2-4, expansion along row 0 above), done as fast as the method
// allows on the machine. It follows the vector routine's float operations
// step for step (its order-4 form lane for lane at every leaf, its
// accumulation over row 0 in column order), so it gives AsmDeterminant's
// bits. Every minor of order 6 and up is written to memory and read back by
// the next level, as in the method; what differs is how: orders fixed at
// compile time, each minor row written by stores that each of the next
// level's loads is forwarded from, the order-5 and order-4 minors never
// written: the order-6 level picks each leaf's rows from its own.
#pragma once

// n x n row-major float32 matrix, 2 <= n <= kFloorMaxOrder.
constexpr int kFloorMaxOrder = 17;

// Each level's minor in an array in its own stack frame.
float FloorDeterminant(const float* matrix, int n);

// The same, but each order-4 minor is written to memory by four 4-byte
// stores per row, copies of the elements as the vector routine makes them,
// and read by the order-4 form's 16-byte loads: against FloorDeterminant,
// the cost of loads that cannot be forwarded from narrower stores (and of
// the copies). Same bits.
float FloorDeterminantNarrowStores(const float* matrix, int n);

// FloorDeterminant with each level's block from the platform heap:
// GetProcessHeap, HeapAlloc and HeapFree per level of order 5 and up, as in
// the method (the order-6 and order-5 levels take their blocks for the
// order-5 and order-4 minors and leave them unwritten). Against
// FloorDeterminant, what the heap's calls and work cost inside an expansion
// of this shape. Same bits.
float FloorDeterminantPlatformHeap(const float* matrix, int n);

// The same with its blocks from the bare heap (bench/bareHeap.h), through
// the same three calls per level: against FloorDeterminantPlatformHeap, what
// the platform heap's own work costs. Same bits.
float FloorDeterminantBareHeap(const float* matrix, int n);

#if defined(_WIN32)
// On Windows, the same with its blocks from kernel32's process heap alone
// (bench/systemHeap.h), through the same three calls per level: against
// FloorDeterminantBareHeap, kernel32's own work; against
// FloorDeterminantPlatformHeap, the program's record of blocks over it.
// Same bits.
float FloorDeterminantKernel32Heap(const float* matrix, int n);
#endif
