// Built with SSE arithmetic on both targets (-msse2 -mfpmath=sse on 32-bit
// x86): every float operation rounds to float32, as in the vector routine.
//
// Each order has its own code (templates), with the columns of row 0
// unrolled: a level of order n >= 7 writes each of its n minors into its
// block and expands it; the order-6 level evaluates the 30 leaves of its
// six order-5 minors straight from its own rows, each vector of a leaf's
// input one shuffle of a four-element window of a row.
#include "bench/floorDeterminant.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstdint>
#include <utility>

#include "bench/bareHeap.h"
#if defined(_WIN32)
#include "bench/systemHeap.h"
#endif
#include "platform/win32.h"

namespace {

// 32-bit x86 has eight XMM registers, x86-64 sixteen.
constexpr bool kEightVectorRegisters = sizeof(void*) == 4;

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
// P, then (P1 + P3) + (P0 + P2), in lane 2 of the result. Its other lanes
// hold other sums, which nothing reads.
inline __attribute__((always_inline)) __m128 Order4Lanes(__m128 r0, const Selected& r1, const Selected& r2,
                                                         const Selected& r3) {
  const __m128 v = _mm_sub_ps(_mm_mul_ps(r2.s1000, r3.s2211), _mm_mul_ps(r2.s2211, r3.s1000));
  const __m128 w = _mm_sub_ps(_mm_mul_ps(r2.s1000, r3.s3332), _mm_mul_ps(r2.s3332, r3.s1000));
  const __m128 z = _mm_sub_ps(_mm_mul_ps(r2.s2211, r3.s3332), _mm_mul_ps(r2.s3332, r3.s2211));
  const __m128 m = _mm_add_ps(_mm_mul_ps(r1.s1000, z), _mm_sub_ps(_mm_mul_ps(r1.s3332, v), _mm_mul_ps(r1.s2211, w)));
  const __m128 signs = _mm_setr_ps(1.0f, -1.0f, 1.0f, -1.0f);
  const __m128 p = _mm_mul_ps(_mm_mul_ps(r0, signs), m);
  const __m128 pairs = _mm_add_ps(_mm_shuffle_ps(m, p, 0x40), p);  // lanes 2, 3: P0+P2, P1+P3
  return _mm_add_ps(_mm_shuffle_ps(p, pairs, 0x30), pairs);        // lane 2: the sum
}

inline float LaneTwo(__m128 v) { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, 0xAA)); }

// The form on 16 floats in memory, each row read by one 16-byte load; the
// determinant in lane 2.
inline __attribute__((always_inline)) __m128 Order4LanesFrom(const float* a) {
  return Order4Lanes(_mm_loadu_ps(a), Select(_mm_loadu_ps(a + 4)), Select(_mm_loadu_ps(a + 8)),
                     Select(_mm_loadu_ps(a + 12)));
}

inline float Order4(const float* a) { return LaneTwo(Order4LanesFrom(a)); }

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

// ---------------------------------------------------------------------------
// The vector routine's accumulation over row 0: sum := x*(a(0,col)*sign) +
// sum, then sign := sign*(-1), from sum = 0 and sign = 1.

// In scalars, at the levels of order 7 and up. The sign is hidden from the
// compiler, which would otherwise fold a(0,col)*(+-1) into a copy or a sign
// flip: not the same bits when a(0,col) is a NaN.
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

// In lane 2 of a vector, at the order-6 and order-5 levels, where x is the
// lane 2 the form leaves its determinant in. The running sign's values are
// known at compile time: each level multiplies its row 0 by them, +1 and -1
// column by column as the sign takes them, one multiply per window of four
// columns (SignedRowZero below), and no sign is multiplied by -1 at run
// time. The other lanes carry values that nothing reads.
struct LaneTwoSum {
  __m128 sum = _mm_setzero_ps();
  // signedA: a(0,col)*sign in lane 2.
  void Add(__m128 x, __m128 signedA) {
    sum = _mm_add_ps(_mm_mul_ps(x, signedA), sum);
    // With eight registers, each leaf's sum is made before the next leaf's
    // work goes on: left to itself, GCC keeps the last steps of several
    // leaves' forms pending and spills their partial sums.
    if constexpr (kEightVectorRegisters) asm volatile("" : "+x"(sum));
  }
};

// ---------------------------------------------------------------------------
// Minor rows in memory, at the levels of order 7 and up. A row of w floats
// is written as w/4 16-byte stores, then an 8-byte store when w mod 4 >= 2,
// then a 4-byte store when w is odd, and read back by loads of the same
// pieces: each load is forwarded from the one store that wrote it. In
// registers a row is ceil(w/4) vectors, the last one holding the w mod 4
// elements of the tail in its low lanes.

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

// Keeps the stores of a minor in memory: the next level reads it back
// instead of taking the values from registers.
inline void InMemory(const float* minor) { asm volatile("" : : "r"(minor) : "memory"); }

// ---------------------------------------------------------------------------
// The leaves. A row of 5 or 6 elements in registers as two windows of four:
// x = elements 0-3, u = elements 2-5 (a 5-wide row: [e2 e3 e4 e4]). Every
// element is in one of them, and so is every pair of elements that the
// form's input takes into the low or the high half of a vector, so each
// vector of a leaf's input is one shuffle of the windows (or a window).

struct Window {
  __m128 x, u;
};

// A 5- or 6-wide row from its pieces (16 + 4 or 8 bytes): u made by a
// shuffle.
inline __attribute__((always_inline)) Window LoadWindow5(const float* p) {
  const Row<5> row = LoadRow<5>(p);
  return {row.v[0], _mm_shuffle_ps(row.v[0], row.v[1], Shuffle(2, 3, 0, 0))};
}

inline __attribute__((always_inline)) Window LoadWindow6(const float* p) {
  const Row<6> row = LoadRow<6>(p);
  return {row.v[0], _mm_shuffle_ps(row.v[0], row.v[1], Shuffle(2, 3, 0, 1))};
}

// An order-6 minor in memory: its rows, row-major, and beside them each
// row's window u (elements 2-5) as a 16-byte store of its own, four floats
// a row. A load of u from the rows would span the row's two stores, and a
// load is forwarded from one store only: it would wait until both reached
// the cache, each time the next level starts.
struct Order6Minor {
  const float* rows;
  const float* windows;
  Window Windows(int r) const { return {_mm_loadu_ps(rows + 6 * r), _mm_loadu_ps(windows + 4 * r)}; }
};

// [e0 e1 e2 e3] of the row: lanes 0-1 from x or u, lanes 2-3 from x or u,
// one shuffle (none for a window in order). From one window, pshufd: it
// takes its source and writes another register, where shufps overwrites
// the window it reads and needs a copy of it first.
template <int e0, int e1, int e2, int e3>
inline __attribute__((always_inline)) __m128 Pick(const Window& row) {
  if constexpr (e0 == 0 && e1 == 1 && e2 == 2 && e3 == 3) {
    return row.x;
  } else if constexpr (e0 == 2 && e1 == 3 && e2 == 4 && e3 == 5) {
    return row.u;
  } else {
    constexpr bool lowFromX = e0 < 4 && e1 < 4;
    constexpr bool highFromX = e2 < 4 && e3 < 4;
    static_assert((lowFromX || (e0 >= 2 && e1 >= 2)) && (highFromX || (e2 >= 2 && e3 >= 2)));
    constexpr int i0 = lowFromX ? e0 : e0 - 2, i1 = lowFromX ? e1 : e1 - 2;
    constexpr int i2 = highFromX ? e2 : e2 - 2, i3 = highFromX ? e3 : e3 - 2;
    if constexpr (lowFromX == highFromX)
      return _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(lowFromX ? row.x : row.u), Shuffle(i0, i1, i2, i3)));
    else
      return _mm_shuffle_ps(lowFromX ? row.x : row.u, highFromX ? row.x : row.u, Shuffle(i0, i1, i2, i3));
  }
}

// Element e of the row in lane 2 (and, where a shuffle is needed, in every
// lane).
template <int e>
inline __attribute__((always_inline)) __m128 InLaneTwo(const Window& row) {
  if constexpr (e == 2) return row.x;
  else if constexpr (e == 4) return row.u;
  else if constexpr (e < 4) return _mm_shuffle_ps(row.x, row.x, Shuffle(e, e, e, e));
  else return _mm_shuffle_ps(row.u, row.u, Shuffle(e - 2, e - 2, e - 2, e - 2));
}

// Row 0 of a level, each element times the sign its column takes in the
// accumulation: (-1)^e at element e, or, with kFrom, -(-1)^e from element
// kFrom on (a row of the order-6 level as the order-5 minor without column
// kFrom - 1 has it). Two multiplies, one per window: the method's
// a(0,col)*sign, lane for lane.
template <int kFrom>
inline __attribute__((always_inline)) Window SignedRowZero(const Window& row) {
  constexpr auto sign = [](int e) { return (e % 2 == 0) == (e < kFrom) ? 1.0f : -1.0f; };
  return {_mm_mul_ps(row.x, _mm_setr_ps(sign(0), sign(1), sign(2), sign(3))),
          _mm_mul_ps(row.u, _mm_setr_ps(sign(2), sign(3), sign(4), sign(5)))};
}

// The columns l0 < l1 < l2 < l3 of a leaf: its source row without columns
// kOut0 and kOut1 (equal for a 5-wide source, which leaves out one).
template <int kOut0, int kOut1>
struct LeafColumns {
  static constexpr int Nth(int i) {
    int column = 0;
    for (;; ++column)
      if (column != kOut0 && column != kOut1 && i-- == 0) return column;
  }
  static constexpr int l0 = Nth(0), l1 = Nth(1), l2 = Nth(2), l3 = Nth(3);
};

// How a leaf's order-4 minor reaches the form.
enum class LeafRows {
  // In registers: row 0 and the selectors of rows 1-3 picked straight from
  // the windows of the level's rows.
  InRegisters,
  // Each minor row written by four 4-byte stores, copies of the elements as
  // the vector routine makes them, and read back by the form's 16-byte
  // loads: on CPUs that forward a load only from one store that covers it,
  // each load waits until its four stores have reached the cache.
  ByElement,
};

// The leaf of columns C (LeafColumns) of source rows `first` to `first`+3,
// kWidth floats a row: the form's result in lane 2.
template <LeafRows kRows, class C, int kWidth>
inline __attribute__((always_inline)) __m128 Leaf(const float* first, const Window* rows, float* leaf) {
  if constexpr (kRows == LeafRows::InRegisters) {
    const auto selected = [](const Window& row) {
      return Selected{Pick<C::l1, C::l0, C::l0, C::l0>(row), Pick<C::l2, C::l2, C::l1, C::l1>(row),
                      Pick<C::l3, C::l3, C::l3, C::l2>(row)};
    };
    return Order4Lanes(Pick<C::l0, C::l1, C::l2, C::l3>(rows[0]), selected(rows[1]), selected(rows[2]),
                       selected(rows[3]));
  } else {
    // volatile: the compiler would merge the four stores of a row into one.
    volatile std::uint32_t* target = reinterpret_cast<volatile std::uint32_t*>(leaf);
    constexpr int kColumns[4] = {C::l0, C::l1, C::l2, C::l3};
    for (int r = 0; r < 4; ++r)
      for (int e = 0; e < 4; ++e) {
        std::uint32_t word;
        __builtin_memcpy(&word, first + kWidth * r + kColumns[e], 4);
        target[4 * r + e] = word;
      }
    InMemory(leaf);
    return Order4LanesFrom(leaf);
  }
}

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

// ---------------------------------------------------------------------------
// An order-5 matrix as the outermost level: its leaves from its rows.

template <LeafRows kRows, Blocks kBlocks, int... kCol>
inline __attribute__((always_inline)) float Level5Columns(const float* a, std::integer_sequence<int, kCol...>) {
  // The method's order-5 level takes a block for its order-4 minors; the
  // register form leaves it unwritten.
  MinorBlock<kBlocks, 16> leaf;
  const Window rowZero = SignedRowZero<5>(LoadWindow5(a));
  Window rows[4];
  for (int r = 0; r < 4; ++r) rows[r] = LoadWindow5(a + 5 * (r + 1));
  LaneTwoSum sum;
  (sum.Add(Leaf<kRows, LeafColumns<kCol, kCol>, 5>(a + 5, rows, leaf.get()), InLaneTwo<kCol>(rowZero)), ...);
  return LaneTwo(sum.sum);
}

template <LeafRows kRows, Blocks kBlocks>
float Level5(const float* a) {
  return Level5Columns<kRows, kBlocks>(a, std::make_integer_sequence<int, 5>{});
}

// ---------------------------------------------------------------------------
// The order-6 level: for each column kCol of row 0, the order-5 minor
// without row 0 and that column, and for each column of that minor's row 0
// the leaf without both columns, evaluated from the level's rows 2-5
// without writing the order-5 minor. Each minor's rows are read afresh, so
// that the compiler shares no work between two minors: leaves (i, j) and
// (j, i) have the same four rows, and the method evaluates both.

// Reads of the level's rows after it are new values to the compiler.
inline void ReadAfresh() { asm volatile("" : : : "memory"); }

template <LeafRows kRows, Blocks kBlocks, int kCol, int... kMinorCol>
inline __attribute__((always_inline)) void Minor6(Order6Minor a, const Window& rowZero, LaneTwoSum& sum,
                                                  std::integer_sequence<int, kMinorCol...>) {
  ReadAfresh();
  // The order-5 level's block for its order-4 minors, as in the method.
  MinorBlock<kBlocks, 16> leaf;
  // Row 0 of the minor: row 1 without column kCol, signed as the minor's
  // accumulation has it.
  const Window minorRowZero = SignedRowZero<kCol + 1>(a.Windows(1));
  const Window rows[4] = {a.Windows(2), a.Windows(3), a.Windows(4), a.Windows(5)};
  LaneTwoSum minorSum;
  (minorSum.Add(Leaf<kRows, LeafColumns<kCol, SourceOf<kCol>(kMinorCol)>, 6>(a.rows + 12, rows, leaf.get()),
                InLaneTwo<SourceOf<kCol>(kMinorCol)>(minorRowZero)),
   ...);
  sum.Add(minorSum.sum, InLaneTwo<kCol>(rowZero));
}

template <LeafRows kRows, Blocks kBlocks, int... kCol>
inline __attribute__((always_inline)) float Level6Columns(Order6Minor a, std::integer_sequence<int, kCol...>) {
  // The method's order-6 level takes a block for its order-5 minors; here
  // their leaves come from this level's rows, and the block stays unwritten.
  MinorBlock<kBlocks, 25> minors;
  const Window rowZero = SignedRowZero<6>(a.Windows(0));
  LaneTwoSum sum;
  (Minor6<kRows, kBlocks, kCol>(a, rowZero, sum, std::make_integer_sequence<int, 5>{}), ...);
  return LaneTwo(sum.sum);
}

template <LeafRows kRows, Blocks kBlocks>
[[gnu::noinline]] float Level6(Order6Minor a) {
  return Level6Columns<kRows, kBlocks>(a, std::make_integer_sequence<int, 6>{});
}

// An order-6 matrix as the outermost level: its rows' windows u written
// beside it first.
template <LeafRows kRows, Blocks kBlocks>
float Order6(const float* a) {
  alignas(16) float windows[6 * 4];
  for (int r = 0; r < 6; ++r) _mm_storeu_ps(windows + 4 * r, LoadWindow6(a + 6 * r).u);
  InMemory(windows);
  return Level6<kRows, kBlocks>({a, windows});
}

// ---------------------------------------------------------------------------
// Orders 7 and up: for each column of row 0, the minor without row 0 and that
// column is written into the level's block row by row, then expanded. The
// order-7 level also writes each row's window u beside its minor, in its
// frame.

template <int kN, LeafRows kRows, Blocks kBlocks>
float Level(const float* a);

template <int kN, LeafRows kRows, Blocks kBlocks, int kCol>
inline __attribute__((always_inline)) void Column(const float* a, float* minor, float* windows, RowZeroSum& row0) {
  for (int row = 1; row < kN; ++row) {
    const Row<kN - 1> out = MinorRow<kN, kCol>(LoadRow<kN>(a + row * kN),
                                               std::make_integer_sequence<int, Vectors<kN - 1>()>{});
    StoreRow<kN - 1>(minor + (row - 1) * (kN - 1), out);
    if constexpr (kN == 7)
      _mm_storeu_ps(windows + 4 * (row - 1), _mm_shuffle_ps(out.v[0], out.v[1], Shuffle(2, 3, 0, 1)));
  }
  InMemory(minor);
  float x;
  if constexpr (kN == 7) {
    InMemory(windows);
    x = Level6<kRows, kBlocks>({minor, windows});
  } else {
    x = Level<kN - 1, kRows, kBlocks>(minor);
  }
  row0.Add(x, a[kCol]);
}

template <int kN, LeafRows kRows, Blocks kBlocks, int... kCol>
inline __attribute__((always_inline)) float Columns(const float* a, std::integer_sequence<int, kCol...>) {
  MinorBlock<kBlocks, (kN - 1) * (kN - 1)> minor;
  alignas(16) float windows[kN == 7 ? 6 * 4 : 1];
  RowZeroSum row0;
  (Column<kN, kRows, kBlocks, kCol>(a, minor.get(), windows, row0), ...);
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
    case 6: return Order6<kRows, kBlocks>(matrix);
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
