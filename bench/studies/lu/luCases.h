// The determinant as one would compute it outside a benchmark: LU
// factorisation with partial pivoting (Eigen's PartialPivLU on a fixed-size
// float matrix), "LU/n" for n = 4 to 17 on the kernels' matrices, with
// ns_per_call. Its n^3/3 steps against the kernels' n!/24 leaves are what
// the method costs.
#pragma once

#include <string>

void RegisterLuCases();

// Empty when the LU determinant agrees with the exact one on small-integer
// matrices of orders 4 to 9, else what went wrong: the bench gives no
// figures for a routine that computes something else.
std::string LuCheckFailure();
