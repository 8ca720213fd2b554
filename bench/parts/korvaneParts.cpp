// The compiled kernel's expansion as mainUnit/calcDeterminant.cpp writes it
// (the same loops, types and float operations in the same order), with the
// copy and the leaf chosen by template arguments.
#include "bench/parts/korvaneParts.h"

#include <emmintrin.h>

#include <cstddef>

#include "bench/bareHeap.h"
#include "mainUnit/calcDeterminant.h"
#include "platform/target.h"

namespace {

using Real = zelvik::SingleEval;

enum class Copy { Pieces, None };
enum class Leaf { Call, None };

// Rows 1..n-1 without column col, four elements a store: lane i of the piece
// at k is source element k+i left of col, k+i+1 from col on. Reads up to 12
// bytes past a row, writes up to 12 past the minor.
inline void CopyPieces(const float* matrix, int n, int col, float* minor) {
  const std::ptrdiff_t m = static_cast<std::ptrdiff_t>(n) - 1;
  const __m128i colMinusOne = _mm_set1_epi32(col - 1);
  const __m128i four = _mm_set1_epi32(4);
  for (int row = 1; row <= n - 1; ++row) {
    const float* source = matrix + static_cast<std::ptrdiff_t>(row) * n;
    float* target = minor + (row - 1) * m;
    __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);  // k, k+1, k+2, k+3
    for (std::ptrdiff_t k = 0; k < m; k += 4, lanes = _mm_add_epi32(lanes, four)) {
      const __m128 right = _mm_castsi128_ps(_mm_cmpgt_epi32(lanes, colMinusOne));
      const __m128 left = _mm_loadu_ps(source + k);
      const __m128 shifted = _mm_loadu_ps(source + k + 1);
      _mm_storeu_ps(target + k, _mm_or_ps(_mm_and_ps(right, shifted), _mm_andnot_ps(right, left)));
    }
  }
}

// A value the compiler cannot see: the accumulation of 0.0 stays.
inline float Opaque(float x) {
#if defined(__x86_64__)
  asm("" : "+x"(x));
#else
  asm("" : "+m"(x));
#endif
  return x;
}

template <Copy kCopy, Leaf kLeaf>
[[gnu::noinline]] float Expansion(const float* matrix, int n) {
  float sum = 0.0f;
  float sign = 1.0f;
  const std::ptrdiff_t m = static_cast<std::ptrdiff_t>(n) - 1;
  HANDLE heap = BareGetProcessHeap();
  const SIZE_T bytes = static_cast<SIZE_T>(m) * static_cast<SIZE_T>(m) * 4;
  float* minor = static_cast<float*>(BareHeapAlloc(heap, 0, bytes));
  for (int col = 0; col <= n - 1; ++col) {
    if constexpr (kCopy == Copy::Pieces) CopyPieces(matrix, n, col, minor);
    float x;
    if (n - 1 > 4) x = Expansion<kCopy, kLeaf>(minor, n - 1);
    else if constexpr (kLeaf == Leaf::Call) x = compiledKernel::CalcDeterminant(minor, n - 1);
    else x = Opaque(0.0f);
    sum = static_cast<float>(Real(x) * (Real(sign) * Real(matrix[col])) + Real(sum));
    sign = static_cast<float>(Real(sign) * Real(-1.0f));
  }
  BareHeapFree(heap, 0, minor);
  return sum;
}

// Orders 2 to 4 are the kernel's fixed forms; the variants are of the
// expansion.
template <Copy kCopy, Leaf kLeaf>
float Variant(const float* matrix, int n) {
  if (n >= 2 && n <= 4) return compiledKernel::CalcDeterminant(matrix, n);
  return Expansion<kCopy, kLeaf>(matrix, n);
}

}  // namespace

namespace korvaneParts {

float Pieces(const float* matrix, int n) { return Variant<Copy::Pieces, Leaf::Call>(matrix, n); }
float NoLeaf(const float* matrix, int n) { return Variant<Copy::Pieces, Leaf::None>(matrix, n); }
float CallsOnly(const float* matrix, int n) { return Variant<Copy::None, Leaf::None>(matrix, n); }

float Leaves(const float* minors, int count) {
  float sum = 0.0f;
  for (int i = 0; i < count; ++i) sum += compiledKernel::CalcDeterminant(minors + 16 * i, 4);
  return sum;
}

}  // namespace korvaneParts
