// The matrix of a GO run: random values from -50.00 to 50.00 in steps of
// 0.01, each the nearest float32 to k/100 for an integer k.
#pragma once

namespace rtl {
class TRandom;
}

// Fills the n x n row-major matrix with one draw of `random` per element, row
// by row: x = u*100 - 50 is rounded to the nearest multiple of 1/100 (ties to
// the even multiple) and stored as float. A zero is always +0.0. Arithmetic
// in zelvik::DoubleEval; no objects with destructors, so it may run under the
// trap guard.
void FillRandomMatrix(float* matrix, int n, rtl::TRandom& random);
