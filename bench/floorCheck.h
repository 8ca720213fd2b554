// The set-up check of the floor routine, run before any benchmark: a floor
// that computes something else would be no yardstick.
#pragma once

#include <string>

// Empty when the floor routines (the floor, its 4-byte-store form and its
// platform-heap and bare-heap forms) all give AsmDeterminant's bits on
// GO-run matrices of orders 2 to 11 and on small-integer matrices of orders
// 4 to 9 (among them singular ones whose every outermost term is -0: the
// sign of a zero result), whose exact determinant they give too; otherwise
// the first failure, in words.
std::string FloorCheckFailure();
