// Built with SSE arithmetic on both targets (-msse2 -mfpmath=sse on 32-bit
// x86): every float operation rounds to float32, as in the vector routine.
#include "bench/floorDeterminant.h"

#include <xmmintrin.h>

#include <cstddef>

#include "bench/bareHeap.h"
#include "platform/win32.h"

namespace {

// The order-4 form of the vector routine, lane for lane: the 2x2 minors of
// rows 2-3 through the selectors 1000, 2211 and 3332, the 3x3 minors of
// rows 1-3, the signed row-0 terms, then (P1 + P3) + (P0 + P2).
inline __attribute__((always_inline)) float Order4(const float* a) {
  const __m128 r2 = _mm_loadu_ps(a + 8);
  const __m128 r3 = _mm_loadu_ps(a + 12);
  const __m128 r2_1000 = _mm_shuffle_ps(r2, r2, 0x01);
  const __m128 r2_2211 = _mm_shuffle_ps(r2, r2, 0x5A);
  const __m128 r2_3332 = _mm_shuffle_ps(r2, r2, 0xBF);
  const __m128 r3_1000 = _mm_shuffle_ps(r3, r3, 0x01);
  const __m128 r3_2211 = _mm_shuffle_ps(r3, r3, 0x5A);
  const __m128 r3_3332 = _mm_shuffle_ps(r3, r3, 0xBF);
  const __m128 v = _mm_sub_ps(_mm_mul_ps(r2_1000, r3_2211), _mm_mul_ps(r2_2211, r3_1000));
  const __m128 w = _mm_sub_ps(_mm_mul_ps(r2_1000, r3_3332), _mm_mul_ps(r2_3332, r3_1000));
  const __m128 z = _mm_sub_ps(_mm_mul_ps(r2_2211, r3_3332), _mm_mul_ps(r2_3332, r3_2211));

  const __m128 r1 = _mm_loadu_ps(a + 4);
  const __m128 m = _mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(r1, r1, 0x01), z),
                              _mm_sub_ps(_mm_mul_ps(_mm_shuffle_ps(r1, r1, 0xBF), v),
                                         _mm_mul_ps(_mm_shuffle_ps(r1, r1, 0x5A), w)));
  const __m128 signs = _mm_setr_ps(1.0f, -1.0f, 1.0f, -1.0f);
  const __m128 p = _mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(a), signs), m);

  const __m128 pairs = _mm_add_ps(_mm_shuffle_ps(m, p, 0x40), p);      // lanes 2, 3: P0+P2, P1+P3
  const __m128 total = _mm_add_ps(_mm_shuffle_ps(p, pairs, 0x30), pairs);  // lane 2: the sum
  return _mm_cvtss_f32(_mm_shuffle_ps(total, total, 0xAA));
}

// The order-3 form's lanes that count, as scalars: each merged 2x2 minor is
// x3*x0 - x2*x1, the row-0 terms are summed as (Q2 + Q0) + Q1.
float Order3(const float* a) {
  const float c0 = a[8] * a[4] - a[7] * a[5];
  const float c1 = a[8] * a[3] - a[6] * a[5];
  const float c2 = a[7] * a[3] - a[6] * a[4];
  const float q0 = (a[0] * 1.0f) * c0;
  const float q1 = (a[1] * -1.0f) * c1;
  const float q2 = (a[2] * 1.0f) * c2;
  return (q2 + q0) + q1;
}

float Order2(const float* a) { return a[3] * a[0] - a[2] * a[1]; }

// All-ones in the first k lanes of a load from kLeftLanes + 4 - k, 0 <= k <= 4.
alignas(16) const unsigned kLeftLanes[8] = {~0u, ~0u, ~0u, ~0u, 0, 0, 0, 0};

inline __m128 LeftLanes(int k) {
  return _mm_loadu_ps(reinterpret_cast<const float*>(kLeftLanes + 4 - (k < 0 ? 0 : k > 4 ? 4 : k)));
}

// Four elements of a minor row at position j: lane i is source element
// j+i left of the removed column and j+i+1 from it on (`left` selects the
// lanes left of it), a select between two unaligned loads. The loads reach
// element j+4 of the source row at most.
inline __m128 MinorChunk(const float* sourceRow, int j, __m128 left) {
  return _mm_or_ps(_mm_and_ps(left, _mm_loadu_ps(sourceRow + j)), _mm_andnot_ps(left, _mm_loadu_ps(sourceRow + j + 1)));
}

// The vector routine's accumulation over row 0: sum := x*(a(0,col)*sign) +
// sum, then sign := sign*(-1).
struct RowZeroSum {
  float sum = 0.0f;
  float sign = 1.0f;
  void Add(float x, float a0col) {
    sum = x * (a0col * sign) + sum;
    sign = sign * -1.0f;
  }
};

// How the rows of each order-4 minor are written.
enum class LeafRows {
  // One 16-byte store per row: each of the order-4 form's 16-byte loads is
  // forwarded from the one store that wrote it.
  Whole,
  // Four 4-byte stores per row (three shuffles more), as the vector routine
  // writes its minors: on CPUs that forward a load only from one store that
  // covers it, each 16-byte load waits until its four stores have reached
  // the cache.
  ByElement,
};

template <LeafRows kRows>
inline void StoreLeafRow(float* target, __m128 row) {
  if constexpr (kRows == LeafRows::Whole) {
    _mm_storeu_ps(target, row);
  } else {
    // volatile: the compiler would merge the four stores into one.
    volatile float* element = target;
    element[0] = _mm_cvtss_f32(row);
    element[1] = _mm_cvtss_f32(_mm_shuffle_ps(row, row, 0x55));
    element[2] = _mm_cvtss_f32(_mm_shuffle_ps(row, row, 0xAA));
    element[3] = _mm_cvtss_f32(_mm_shuffle_ps(row, row, 0xFF));
  }
}

// Where each level's minor block comes from.
enum class Blocks {
  Heap,   // the platform heap: GetProcessHeap, HeapAlloc and HeapFree per level, as in the method
  Bare,   // the same calls to the bare heap (bench/bareHeap.h)
  Frame,  // the level's own stack frame, no calls
};

template <Blocks kBlocks>
inline HANDLE LevelHeap() {
  if constexpr (kBlocks == Blocks::Heap) return GetProcessHeap();
  if constexpr (kBlocks == Blocks::Bare) return BareGetProcessHeap();
  return nullptr;
}

// A level's minor block of order m. Frame blocks are sized exactly
// (alloca, so a macro), to lie as densely as the heaps'.
#define TAKE_MINOR(kBlocks, heap, m)                                                                 \
  static_cast<float*>(kBlocks == Blocks::Heap   ? HeapAlloc(heap, 0, MinorBytes(m))                  \
                      : kBlocks == Blocks::Bare ? BareHeapAlloc(heap, 0, MinorBytes(m))              \
                                                : __builtin_alloca_with_align(MinorBytes(m), 128))

inline SIZE_T MinorBytes(int m) { return static_cast<SIZE_T>(m) * static_cast<SIZE_T>(m) * 4; }

template <Blocks kBlocks>
inline void ReturnMinor(HANDLE heap, float* minor) {
  if constexpr (kBlocks == Blocks::Heap) HeapFree(heap, 0, minor);
  if constexpr (kBlocks == Blocks::Bare) BareHeapFree(heap, 0, minor);
}

// Order 5, where the leaves are: each order-4 minor goes into the level's
// block row by row and is loaded back by the inlined order-4 form. The
// compiler would otherwise hand the rows over in registers and skip the
// loads; the memory barrier keeps the minor in memory, as in the method.
template <LeafRows kRows, Blocks kBlocks>
float Order5(const float* a) {
  HANDLE heap = LevelHeap<kBlocks>();
  float* minor = TAKE_MINOR(kBlocks, heap, 4);
  RowZeroSum row0;
  for (int col = 0; col < 5; ++col) {
    const __m128 left = LeftLanes(col);
    for (int row = 1; row < 5; ++row) StoreLeafRow<kRows>(minor + 4 * (row - 1), MinorChunk(a + 5 * row, 0, left));
    asm volatile("" : : "r"(minor) : "memory");
    row0.Add(Order4(minor), a[col]);
  }
  ReturnMinor<kBlocks>(heap, minor);
  return row0.sum;
}

// Orders 6 and up. A minor row of order m is written in 16-byte chunks at
// 0, 4, 8, ... and one last chunk ending at the row's end (overlapping the
// one before when m is no multiple of 4): stores stay inside the minor and
// loads inside the source row, so the block needs no padding and nothing is
// read past the matrix.
template <LeafRows kRows, Blocks kBlocks>
float Expand(const float* a, int n) {
  const int m = n - 1;
  HANDLE heap = LevelHeap<kBlocks>();
  float* minor = TAKE_MINOR(kBlocks, heap, m);
  const int chunks = (m + 3) / 4;
  int position[(kFloorMaxOrder - 1 + 3) / 4];
  for (int c = 0; c < chunks; ++c) position[c] = 4 * c + 4 <= m ? 4 * c : m - 4;
  RowZeroSum row0;
  for (int col = 0; col < n; ++col) {
    __m128 left[(kFloorMaxOrder - 1 + 3) / 4];
    for (int c = 0; c < chunks; ++c) left[c] = LeftLanes(col - position[c]);
    for (int row = 1; row < n; ++row) {
      const float* source = a + static_cast<std::ptrdiff_t>(row) * n;
      float* target = minor + static_cast<std::ptrdiff_t>(row - 1) * m;
      for (int c = 0; c < chunks; ++c) _mm_storeu_ps(target + position[c], MinorChunk(source, position[c], left[c]));
    }
    row0.Add(m == 5 ? Order5<kRows, kBlocks>(minor) : Expand<kRows, kBlocks>(minor, m), a[col]);
  }
  ReturnMinor<kBlocks>(heap, minor);
  return row0.sum;
}

template <LeafRows kRows, Blocks kBlocks>
float Determinant(const float* matrix, int n) {
  switch (n) {
    case 4: return Order4(matrix);
    case 3: return Order3(matrix);
    case 2: return Order2(matrix);
    case 5: return Order5<kRows, kBlocks>(matrix);
    default: return Expand<kRows, kBlocks>(matrix, n);
  }
}

}  // namespace

float FloorDeterminant(const float* matrix, int n) { return Determinant<LeafRows::Whole, Blocks::Heap>(matrix, n); }

float FloorDeterminantNarrowStores(const float* matrix, int n) {
  return Determinant<LeafRows::ByElement, Blocks::Heap>(matrix, n);
}

float FloorDeterminantFrameBlocks(const float* matrix, int n) {
  return Determinant<LeafRows::Whole, Blocks::Frame>(matrix, n);
}

float FloorDeterminantBareHeap(const float* matrix, int n) {
  return Determinant<LeafRows::Whole, Blocks::Bare>(matrix, n);
}
