#include "mainUnit/randomMatrix.h"

#include <cmath>
#include <cstddef>

#include "platform/target.h"
#include "runtime/random.h"

void FillRandomMatrix(float* matrix, int n, rtl::TRandom& random) {
  using Real = zelvik::DoubleEval;
  // 1/100 as the target's arithmetic gives it: on x87 a long double quotient,
  // not the double literal 0.01. volatile keeps it a run-time division.
  volatile Real ten = 10;
  const Real step = Real(1) / (ten * ten);
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      const Real u = random.Next();
      const Real x = u * Real(100) + Real(-50);
      // llrint rounds ties to even in the default rounding mode; the integer
      // 0 converts to +0.0, so no element is -0.0.
      const Real v = static_cast<Real>(std::llrint(x / step)) * step;
      matrix[static_cast<std::ptrdiff_t>(r) * n + c] = static_cast<float>(v);
    }
  }
}
