// The compiled determinant kernel. Every float operation is written in the
// order the method fixes, so that with -ffp-contract=off the x86-64 build
// rounds each one to float32 exactly as the vector routine's scalar steps do.
// On 32-bit x86, Real is long double: each formula is evaluated with x87
// extended intermediates and rounded to float once, where it is returned.
//
// The frames hold nothing with a destructor: a floating-point trap leaves
// them by a jump, and the trap guard returns their heap blocks.
//
// The bench's markers: bench/studies/instructions/instructions.py counts the
// instructions of the lines between "// @count leaf", "copy",
// "accumulation" or "heap" and the next "// @count end" as the fixed forms,
// building the minors, the sum and sign updates or the heap's calls; the rest
// of CalcDeterminant as entry and exit of each call. No other comment
// classifies anything.
#include "mainUnit/calcDeterminant.h"

#include <cstddef>

#include "platform/target.h"
#include "platform/win32.h"

namespace {
// @count leaf

using Real = zelvik::SingleEval;

// The fixed formulas add each term as soon as it is formed. On the x87 each
// term reads its elements anew, as float32 operands of fld and fmul, so that
// at most four values are live and every intermediate stays on the register
// stack. Left alone, GCC reads each element once and keeps all sixteen of an
// order-4 matrix for the six terms, more than the eight x87 registers hold,
// and stores and reloads ten-byte temporaries in every order-4 form. The
// barrier between terms emits no instruction; x86-64 goes without it, where
// sixteen xmm registers hold the elements and re-reading them was slower.
inline void ReadElementsAnew() {
  if constexpr (zelvik::kComputesOnX87) asm volatile("" ::: "memory");
}

// The 2x2 minor p*q - r*s, the elements given by their indices in a.
inline Real Minor2(const float* a, int p, int q, int r, int s) { return Real(a[p]) * a[q] - Real(a[r]) * a[s]; }

// Sum of six products of complementary 2x2 minors, rows 0-1 against rows
// 2-3, added left to right; the term order inside each minor carries the
// expansion's signs.
float Order4(const float* a) {
  Real sum = Minor2(a, 2, 7, 3, 6) * Minor2(a, 8, 13, 9, 12);
  ReadElementsAnew();
  sum = sum + Minor2(a, 3, 5, 1, 7) * Minor2(a, 8, 14, 10, 12);
  ReadElementsAnew();
  sum = sum + Minor2(a, 2, 5, 1, 6) * Minor2(a, 11, 12, 8, 15);
  ReadElementsAnew();
  sum = sum + Minor2(a, 0, 7, 3, 4) * Minor2(a, 9, 14, 10, 13);
  ReadElementsAnew();
  sum = sum + Minor2(a, 0, 6, 2, 4) * Minor2(a, 11, 13, 9, 15);
  ReadElementsAnew();
  sum = sum + Minor2(a, 0, 5, 1, 4) * Minor2(a, 10, 15, 11, 14);
  return static_cast<float>(sum);
}

// Expansion along row 0, the terms added left to right.
float Order3(const float* a) {
  Real sum = a[0] * Minor2(a, 4, 8, 5, 7);
  ReadElementsAnew();
  sum = sum - a[1] * Minor2(a, 3, 8, 5, 6);
  ReadElementsAnew();
  sum = sum + a[2] * Minor2(a, 3, 7, 4, 6);
  return static_cast<float>(sum);
}

float Order2(const float* a) { return static_cast<float>(Minor2(a, 0, 3, 1, 2)); }

// @count end
}  // namespace

float compiledKernel::CalcDeterminant(const float* matrix, int n) {
  switch (n) {
    case 4: return Order4(matrix);
    case 3: return Order3(matrix);
    case 2: return Order2(matrix);
    default: break;
  }

  // Expansion along row 0; n <= 1 too (order 1 visits column 0 with an empty
  // minor whose determinant is 0). The size is (n-1)*(n-1)*4 in the signed
  // machine word, so order 0 asks for 4 bytes and order 1 for 0; it is
  // computed unsigned, which wraps alike where the signed product would
  // overflow.
  // @count accumulation
  float sum = 0.0f;
  float sign = 1.0f;
  // @count end
  const std::ptrdiff_t m = static_cast<std::ptrdiff_t>(n) - 1;
  // @count heap
  HANDLE heap = GetProcessHeap();
  const SIZE_T bytes = static_cast<SIZE_T>(m) * static_cast<SIZE_T>(m) * 4;
  float* minor = static_cast<float*>(HeapAlloc(heap, 0, bytes));
  // @count end
  for (int col = 0; col <= n - 1; ++col) {
    // Rows 1..n-1 without column col become rows 0..n-2 of the minor.
    // @count copy
    for (int row = 1; row <= n - 1; ++row) {
      std::ptrdiff_t d = 0;
      for (int k = 0; k <= n - 1; ++k) {
        if (k != col) {
          minor[(row - 1) * m + d] = matrix[static_cast<std::ptrdiff_t>(row) * n + k];
          ++d;
        }
      }
    }
    // @count end
    const float x = CalcDeterminant(minor, n - 1);
    // @count accumulation
    sum = static_cast<float>(Real(x) * (Real(sign) * Real(matrix[col])) + Real(sum));
    sign = static_cast<float>(Real(sign) * Real(-1.0f));
    // @count end
  }
  // @count heap
  HeapFree(heap, 0, minor);
  // @count end
  return sum;
}
