// The compiled determinant kernel, free of Qt so that tests and the bench
// take it without the window. The window calls it as TForm1::CalcDeterminant.
#pragma once

namespace compiledKernel {

// The determinant of the n x n row-major matrix. Orders 2, 3 and 4 by fixed
// formulas, any other order by expansion along row 0 with one minor block per
// level from the process heap; n <= 1 gives 0.0.
float CalcDeterminant(const float* matrix, int n);

}  // namespace compiledKernel
