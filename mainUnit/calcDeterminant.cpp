// The compiled determinant kernel. Every float operation is written in the
// order the method fixes, so that with -ffp-contract=off the x86-64 build
// rounds each one to float32 exactly as the vector routine's scalar steps do.
// On 32-bit x86, Real is long double: each formula is evaluated with x87
// extended intermediates and rounded to float once, where it is returned.
//
// The frames hold nothing with a destructor: a floating-point trap leaves
// them by a jump, and the trap guard returns their heap blocks.
#include "mainUnit/calcDeterminant.h"

#include <cstddef>

#include "platform/target.h"
#include "platform/win32.h"

namespace {

using Real = zelvik::SingleEval;

// Sum of six products of complementary 2x2 minors, rows 0-1 against rows
// 2-3; the term order inside each factor carries the expansion's signs.
float Order4(const float* a) {
  const Real a00 = a[0], a01 = a[1], a02 = a[2], a03 = a[3];
  const Real a10 = a[4], a11 = a[5], a12 = a[6], a13 = a[7];
  const Real a20 = a[8], a21 = a[9], a22 = a[10], a23 = a[11];
  const Real a30 = a[12], a31 = a[13], a32 = a[14], a33 = a[15];
  const Real t1 = (a02 * a13 - a03 * a12) * (a20 * a31 - a21 * a30);
  const Real t2 = (a03 * a11 - a01 * a13) * (a20 * a32 - a22 * a30);
  const Real t3 = (a02 * a11 - a01 * a12) * (a23 * a30 - a20 * a33);
  const Real t4 = (a00 * a13 - a03 * a10) * (a21 * a32 - a22 * a31);
  const Real t5 = (a00 * a12 - a02 * a10) * (a23 * a31 - a21 * a33);
  const Real t6 = (a00 * a11 - a01 * a10) * (a22 * a33 - a23 * a32);
  return static_cast<float>(((((t1 + t2) + t3) + t4) + t5) + t6);
}

float Order3(const float* a) {
  const Real a00 = a[0], a01 = a[1], a02 = a[2];
  const Real a10 = a[3], a11 = a[4], a12 = a[5];
  const Real a20 = a[6], a21 = a[7], a22 = a[8];
  return static_cast<float>(a00 * (a11 * a22 - a12 * a21) - a01 * (a10 * a22 - a12 * a20) +
                            a02 * (a10 * a21 - a11 * a20));
}

float Order2(const float* a) {
  const Real a00 = a[0], a01 = a[1], a10 = a[2], a11 = a[3];
  return static_cast<float>(a00 * a11 - a01 * a10);
}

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
  float sum = 0.0f;
  float sign = 1.0f;
  const std::ptrdiff_t m = static_cast<std::ptrdiff_t>(n) - 1;
  HANDLE heap = GetProcessHeap();
  const SIZE_T bytes = static_cast<SIZE_T>(m) * static_cast<SIZE_T>(m) * 4;
  float* minor = static_cast<float*>(HeapAlloc(heap, 0, bytes));
  for (int col = 0; col <= n - 1; ++col) {
    // Rows 1..n-1 without column col become rows 0..n-2 of the minor.
    for (int row = 1; row <= n - 1; ++row) {
      std::ptrdiff_t d = 0;
      for (int k = 0; k <= n - 1; ++k) {
        if (k != col) {
          minor[(row - 1) * m + d] = matrix[static_cast<std::ptrdiff_t>(row) * n + k];
          ++d;
        }
      }
    }
    const float x = CalcDeterminant(minor, n - 1);
    sum = static_cast<float>(Real(x) * (Real(sign) * Real(matrix[col])) + Real(sum));
    sign = static_cast<float>(Real(sign) * Real(-1.0f));
  }
  HeapFree(heap, 0, minor);
  return sum;
}
