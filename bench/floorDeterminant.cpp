// Built with SSE arithmetic on both targets (-msse2 -mfpmath=sse on 32-bit
// x86): every float operation rounds to float32, as in the vector routine.
//
// Each order has its own code (templates), with the columns of row 0
// unrolled: a level of order n >= 6 writes each of its n minors into its
// block and expands it; the order-5 level, inlined into the order-6 one,
// loads its four lower rows once and evaluates the order-4 form at its five
// leaves from them in registers.
#include "bench/floorDeterminant.h"

#include <xmmintrin.h>

#include <cstdint>
#include <utility>

#include "bench/bareHeap.h"
#if defined(_WIN32)
#include "bench/systemHeap.h"
#endif
#include "platform/win32.h"

namespace {

// ---------------------------------------------------------------------------
// The order-4 form of the vector routine, lane for lane.

// A row of an order-4 matrix through the form's selectors 1000, 2211, 3332.
struct Selected {
  __m128 s1000, s2211, s3332;
};

inline __attribute__((always_inline)) Selected Select(__m128 r) {
  return {_mm_shuffle_ps(r, r, 0x01), _mm_shuffle_ps(r, r, 0x5A), _mm_shuffle_ps(r, r, 0xBF)};
}

// The form from row 0 and rows 1-3 through their selectors: the 2x2 minors
// V, W, Z of rows 2-3, the 3x3 minors M of rows 1-3, the signed row-0 terms
// P, then (P1 + P3) + (P0 + P2).
inline __attribute__((always_inline)) float Order4Form(__m128 r0, const Selected& r1, const Selected& r2,
                                                       const Selected& r3) {
  const __m128 v = _mm_sub_ps(_mm_mul_ps(r2.s1000, r3.s2211), _mm_mul_ps(r2.s2211, r3.s1000));
  const __m128 w = _mm_sub_ps(_mm_mul_ps(r2.s1000, r3.s3332), _mm_mul_ps(r2.s3332, r3.s1000));
  const __m128 z = _mm_sub_ps(_mm_mul_ps(r2.s2211, r3.s3332), _mm_mul_ps(r2.s3332, r3.s2211));
  const __m128 m = _mm_add_ps(_mm_mul_ps(r1.s1000, z), _mm_sub_ps(_mm_mul_ps(r1.s3332, v), _mm_mul_ps(r1.s2211, w)));
  const __m128 signs = _mm_setr_ps(1.0f, -1.0f, 1.0f, -1.0f);
  const __m128 p = _mm_mul_ps(_mm_mul_ps(r0, signs), m);
  const __m128 pairs = _mm_add_ps(_mm_shuffle_ps(m, p, 0x40), p);          // lanes 2, 3: P0+P2, P1+P3
  const __m128 total = _mm_add_ps(_mm_shuffle_ps(p, pairs, 0x30), pairs);  // lane 2: the sum
  return _mm_cvtss_f32(_mm_shuffle_ps(total, total, 0xAA));
}

// The form on 16 floats in memory, each row read by one 16-byte load.
inline __attribute__((always_inline)) float Order4(const float* a) {
  return Order4Form(_mm_loadu_ps(a), Select(_mm_loadu_ps(a + 4)), Select(_mm_loadu_ps(a + 8)),
                    Select(_mm_loadu_ps(a + 12)));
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

// The vector routine's accumulation over row 0: sum := x*(a(0,col)*sign) +
// sum, then sign := sign*(-1). The sign is hidden from the compiler, which
// would otherwise fold a(0,col)*(+-1) into a copy or a sign flip: not the
// same bits when a(0,col) is a NaN.
struct RowZeroSum {
  float sum = 0.0f;
  float sign = Opaque(1.0f);
  static float Opaque(float x) {
    asm("" : "+x"(x));
    return x;
  }
  void Add(float x, float a0col) {
    sum = x * (a0col * sign) + sum;
    sign = Opaque(sign * -1.0f);
  }
};

// ---------------------------------------------------------------------------
// Minor rows in memory. A row of w floats is written as w/4 16-byte stores,
// then an 8-byte store when w mod 4 >= 2, then a 4-byte store when w is odd,
// and read back by loads of the same pieces: each load is forwarded from the
// one store that wrote it. In registers a row is ceil(w/4) vectors, the last
// one holding the w mod 4 elements of the tail in its low lanes.

template <int kWidth>
constexpr int Vectors() {
  return (kWidth + 3) / 4;
}

template <int kWidth>
struct Row {
  __m128 v[Vectors<kWidth>()];
};

template <int kWidth>
inline __attribute__((always_inline)) Row<kWidth> LoadRow(const float* p) {
  Row<kWidth> row;
  for (int j = 0; j < kWidth / 4; ++j) row.v[j] = _mm_loadu_ps(p + 4 * j);
  const float* tail = p + kWidth / 4 * 4;
  if constexpr (kWidth % 4 == 1) row.v[kWidth / 4] = _mm_load_ss(tail);
  if constexpr (kWidth % 4 >= 2) {
    const __m128 low = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(tail));
    row.v[kWidth / 4] = kWidth % 4 == 2 ? low : _mm_movelh_ps(low, _mm_load_ss(tail + 2));
  }
  return row;
}

template <int kWidth>
inline __attribute__((always_inline)) void StoreRow(float* p, const Row<kWidth>& row) {
  for (int j = 0; j < kWidth / 4; ++j) _mm_storeu_ps(p + 4 * j, row.v[j]);
  float* tail = p + kWidth / 4 * 4;
  const __m128 last = row.v[Vectors<kWidth>() - 1];
  if constexpr (kWidth % 4 == 1) _mm_store_ss(tail, last);
  if constexpr (kWidth % 4 >= 2) _mm_storel_pi(reinterpret_cast<__m64*>(tail), last);
  if constexpr (kWidth % 4 == 3) _mm_store_ss(tail + 2, _mm_movehl_ps(last, last));
}

constexpr int Shuffle(int i0, int i1, int i2, int i3) { return i0 | i1 << 2 | i2 << 4 | i3 << 6; }

// Element e of the row without column kCol: element e of the source left of
// the column, e+1 from it on.
template <int kCol>
constexpr int SourceOf(int e) {
  return e < kCol ? e : e + 1;
}

// Vector j of a row of width kWidth - 1 made from a source row of width
// kWidth by leaving out column kCol. Its lanes come from source vector j,
// and lane 3 possibly from lane 0 of vector j+1: then two shuffles, one
// that brings that element beside the last one needed of vector j, one
// that puts them in place; otherwise one shuffle or none.
template <int kWidth, int kCol, int j>
inline __attribute__((always_inline)) __m128 MinorVector(const Row<kWidth>& source) {
  constexpr int kOut = kWidth - 1;
  constexpr int kLanes = kOut - 4 * j < 4 ? kOut - 4 * j : 4;  // lanes that are stored
  constexpr int s0 = SourceOf<kCol>(4 * j) - 4 * j;
  constexpr int s1 = kLanes > 1 ? SourceOf<kCol>(4 * j + 1) - 4 * j : s0;
  constexpr int s2 = kLanes > 2 ? SourceOf<kCol>(4 * j + 2) - 4 * j : s1;
  constexpr int s3 = kLanes > 3 ? SourceOf<kCol>(4 * j + 3) - 4 * j : s2;
  const __m128 a = source.v[j];
  if constexpr (s3 == 4) {
    const __m128 next = source.v[j + 1];
    const __m128 joined = _mm_shuffle_ps(a, next, Shuffle(s2, s2, 0, 0));  // [a(s2) a(s2) next0 next0]
    return _mm_shuffle_ps(a, joined, Shuffle(s0, s1, 0, 2));
  } else if constexpr (s0 == 0 && s1 == (kLanes > 1 ? 1 : 0) && s2 == (kLanes > 2 ? 2 : s1) &&
                       s3 == (kLanes > 3 ? 3 : s2)) {
    return a;
  } else {
    return _mm_shuffle_ps(a, a, Shuffle(s0, s1, s2, s3));
  }
}

template <int kWidth, int kCol, int... j>
inline __attribute__((always_inline)) Row<kWidth - 1> MinorRow(const Row<kWidth>& source,
                                                               std::integer_sequence<int, j...>) {
  return {{MinorVector<kWidth, kCol, j>(source)...}};
}

// ---------------------------------------------------------------------------
// The order-5 level, where the leaves are. Its rows are loaded once; the
// form's input at each leaf (row 0 and the selectors of rows 1-3 of the
// order-4 minor) is made from them by shuffles in registers.

// A 5-wide row in registers: x = elements 0-3, u = [x2 x3 x4 x4].
struct Row5 {
  __m128 x, u;
};

inline __attribute__((always_inline)) Row5 LoadRow5(const float* p) {
  const Row<5> row = LoadRow<5>(p);
  return {row.v[0], _mm_shuffle_ps(row.v[0], row.v[1], Shuffle(2, 3, 0, 0))};
}

// [e0 e1 e2 e3] of a 5-wide row: lanes 0-1 from x or u, lanes 2-3 from x or u,
// one shuffle (none for elements 0-3 in order). Elements 0-3 are in x,
// 2-4 in u.
template <int e0, int e1, int e2, int e3>
inline __attribute__((always_inline)) __m128 Pick(const Row5& row) {
  if constexpr (e0 == 0 && e1 == 1 && e2 == 2 && e3 == 3) {
    return row.x;
  } else {
    constexpr bool lowFromX = e0 < 4 && e1 < 4;
    constexpr bool highFromX = e2 < 4 && e3 < 4;
    static_assert((lowFromX || (e0 >= 2 && e1 >= 2)) && (highFromX || (e2 >= 2 && e3 >= 2)));
    constexpr int i0 = lowFromX ? e0 : e0 - 2, i1 = lowFromX ? e1 : e1 - 2;
    constexpr int i2 = highFromX ? e2 : e2 - 2, i3 = highFromX ? e3 : e3 - 2;
    return _mm_shuffle_ps(lowFromX ? row.x : row.u, highFromX ? row.x : row.u, Shuffle(i0, i1, i2, i3));
  }
}

// Row r of the order-4 minor without column kCol, through the form's
// selectors, made straight from the 5-wide row: the same lanes as
// Select(the minor row).
template <int kCol>
inline __attribute__((always_inline)) Selected SelectMinorRow(const Row5& row) {
  constexpr int l0 = SourceOf<kCol>(0), l1 = SourceOf<kCol>(1), l2 = SourceOf<kCol>(2), l3 = SourceOf<kCol>(3);
  return {Pick<l1, l0, l0, l0>(row), Pick<l2, l2, l1, l1>(row), Pick<l3, l3, l3, l2>(row)};
}

template <int kCol>
inline __attribute__((always_inline)) __m128 MinorRow4(const Row5& row) {
  return Pick<SourceOf<kCol>(0), SourceOf<kCol>(1), SourceOf<kCol>(2), SourceOf<kCol>(3)>(row);
}

// How the order-5 level hands each order-4 minor to the form.
enum class LeafRows {
  // In registers: row 0 and the selectors of rows 1-3 made straight from the
  // level's rows. (Making each minor row first and then its selectors was
  // slower, and writing the rows by 16-byte stores and loading them back
  // slower still: docs/bench-results.md, "The floor".)
  InRegisters,
  // Each minor row written by four 4-byte stores, copies of the elements as
  // the vector routine makes them, and read back by the form's 16-byte
  // loads: on CPUs that forward a load only from one store that covers it,
  // each load waits until its four stores have reached the cache.
  ByElement,
};

// ---------------------------------------------------------------------------
// Where each level's minor block comes from.
enum class Blocks {
  Heap,   // the platform heap: GetProcessHeap, HeapAlloc and HeapFree per level, as in the method
  Bare,   // the same calls to the bare heap (bench/bareHeap.h)
  Kernel32,  // the same calls to kernel32's own (bench/systemHeap.h), on Windows
  Frame,  // an array in the level's own stack frame, no calls
};

// A level's minor block of kFloats floats, returned when the level ends.
template <Blocks kBlocks, int kFloats>
class MinorBlock {
 public:
  MinorBlock() {
    if constexpr (kBlocks == Blocks::Heap) {
      heap_ = GetProcessHeap();
      block_ = static_cast<float*>(HeapAlloc(heap_, 0, kBytes));
    } else if constexpr (kBlocks == Blocks::Bare) {
      heap_ = BareGetProcessHeap();
      block_ = static_cast<float*>(BareHeapAlloc(heap_, 0, kBytes));
    }
#if defined(_WIN32)
    if constexpr (kBlocks == Blocks::Kernel32) {
      heap_ = systemHeap::kKernel32.getProcessHeap();
      block_ = static_cast<float*>(systemHeap::kKernel32.heapAlloc(heap_, 0, kBytes));
    }
#endif
  }
  ~MinorBlock() {
    if constexpr (kBlocks == Blocks::Heap) HeapFree(heap_, 0, block_);
    if constexpr (kBlocks == Blocks::Bare) BareHeapFree(heap_, 0, block_);
#if defined(_WIN32)
    if constexpr (kBlocks == Blocks::Kernel32) systemHeap::kKernel32.heapFree(heap_, 0, block_);
#endif
  }
  MinorBlock(const MinorBlock&) = delete;
  MinorBlock& operator=(const MinorBlock&) = delete;
  float* get() { return kBlocks == Blocks::Frame ? frame_ : block_; }

 private:
  static constexpr SIZE_T kBytes = kFloats * sizeof(float);
  HANDLE heap_ = nullptr;
  float* block_ = nullptr;
  alignas(16) float frame_[kBlocks == Blocks::Frame ? kFloats : 1];
};

// Keeps the stores of a minor in memory: the next level reads it back
// instead of taking the values from registers.
inline void InMemory(const float* minor) { asm volatile("" : : "r"(minor) : "memory"); }

template <LeafRows kRows, Blocks kBlocks, int kCol>
inline __attribute__((always_inline)) void Leaf5(const float* a, const Row5 (&rows)[4], float* leaf,
                                                 RowZeroSum& row0) {
  float x;
  if constexpr (kRows == LeafRows::InRegisters) {
    x = Order4Form(MinorRow4<kCol>(rows[0]), SelectMinorRow<kCol>(rows[1]), SelectMinorRow<kCol>(rows[2]),
                   SelectMinorRow<kCol>(rows[3]));
  } else {
    // volatile: the compiler would merge the four stores of a row into one.
    volatile std::uint32_t* target = reinterpret_cast<volatile std::uint32_t*>(leaf);
    for (int r = 0; r < 4; ++r)
      for (int e = 0; e < 4; ++e) {
        std::uint32_t word;
        __builtin_memcpy(&word, a + 5 * (r + 1) + SourceOf<kCol>(e), 4);
        target[4 * r + e] = word;
      }
    InMemory(leaf);
    x = Order4(leaf);
  }
  row0.Add(x, a[kCol]);
}

template <LeafRows kRows, Blocks kBlocks, int... kCol>
inline __attribute__((always_inline)) float Level5Columns(const float* a, std::integer_sequence<int, kCol...>) {
  // The method's order-5 level takes a block for its order-4 minors; the
  // register forms leave it unwritten.
  MinorBlock<kBlocks, 16> leaf;
  Row5 rows[4];
  if constexpr (kRows == LeafRows::InRegisters)
    for (int r = 0; r < 4; ++r) rows[r] = LoadRow5(a + 5 * (r + 1));
  RowZeroSum row0;
  (Leaf5<kRows, kBlocks, kCol>(a, rows, leaf.get(), row0), ...);
  return row0.sum;
}

// Inlined into the order-6 level: its five leaves then overlap with the
// next minor's stores, faster than a call on both programs
// (docs/bench-results.md, "The floor").
template <LeafRows kRows, Blocks kBlocks>
inline __attribute__((always_inline)) float Level5(const float* a) {
  return Level5Columns<kRows, kBlocks>(a, std::make_integer_sequence<int, 5>{});
}

// ---------------------------------------------------------------------------
// Orders 6 and up: for each column of row 0, the minor without row 0 and that
// column is written into the level's block row by row, then expanded.

template <int kN, LeafRows kRows, Blocks kBlocks>
float Level(const float* a);

template <int kN, LeafRows kRows, Blocks kBlocks, int kCol>
inline __attribute__((always_inline)) void Column(const float* a, float* minor, RowZeroSum& row0) {
  for (int row = 1; row < kN; ++row) {
    const Row<kN> source = LoadRow<kN>(a + row * kN);
    StoreRow<kN - 1>(minor + (row - 1) * (kN - 1),
                     MinorRow<kN, kCol>(source, std::make_integer_sequence<int, Vectors<kN - 1>()>{}));
  }
  InMemory(minor);
  float x;
  if constexpr (kN == 6) x = Level5<kRows, kBlocks>(minor);
  else x = Level<kN - 1, kRows, kBlocks>(minor);
  row0.Add(x, a[kCol]);
}

template <int kN, LeafRows kRows, Blocks kBlocks, int... kCol>
inline __attribute__((always_inline)) float Columns(const float* a, std::integer_sequence<int, kCol...>) {
  MinorBlock<kBlocks, (kN - 1) * (kN - 1)> minor;
  RowZeroSum row0;
  (Column<kN, kRows, kBlocks, kCol>(a, minor.get(), row0), ...);
  return row0.sum;
}

template <int kN, LeafRows kRows, Blocks kBlocks>
[[gnu::noinline]] float Level(const float* a) {
  return Columns<kN, kRows, kBlocks>(a, std::make_integer_sequence<int, kN>{});
}

template <LeafRows kRows, Blocks kBlocks>
float Determinant(const float* matrix, int n) {
  switch (n) {
    case 2: return Order2(matrix);
    case 3: return Order3(matrix);
    case 4: return Order4(matrix);
    case 5: return Level5<kRows, kBlocks>(matrix);
    case 6: return Level<6, kRows, kBlocks>(matrix);
    case 7: return Level<7, kRows, kBlocks>(matrix);
    case 8: return Level<8, kRows, kBlocks>(matrix);
    case 9: return Level<9, kRows, kBlocks>(matrix);
    case 10: return Level<10, kRows, kBlocks>(matrix);
    case 11: return Level<11, kRows, kBlocks>(matrix);
    case 12: return Level<12, kRows, kBlocks>(matrix);
    case 13: return Level<13, kRows, kBlocks>(matrix);
    case 14: return Level<14, kRows, kBlocks>(matrix);
    case 15: return Level<15, kRows, kBlocks>(matrix);
    case 16: return Level<16, kRows, kBlocks>(matrix);
    case 17: return Level<17, kRows, kBlocks>(matrix);
    default: return 0.0f;  // no order of the floor
  }
}

}  // namespace

float FloorDeterminant(const float* matrix, int n) {
  return Determinant<LeafRows::InRegisters, Blocks::Frame>(matrix, n);
}

float FloorDeterminantNarrowStores(const float* matrix, int n) {
  return Determinant<LeafRows::ByElement, Blocks::Frame>(matrix, n);
}

float FloorDeterminantPlatformHeap(const float* matrix, int n) {
  return Determinant<LeafRows::InRegisters, Blocks::Heap>(matrix, n);
}

float FloorDeterminantBareHeap(const float* matrix, int n) {
  return Determinant<LeafRows::InRegisters, Blocks::Bare>(matrix, n);
}

#if defined(_WIN32)
float FloorDeterminantKernel32Heap(const float* matrix, int n) {
  return Determinant<LeafRows::InRegisters, Blocks::Kernel32>(matrix, n);
}
#endif
