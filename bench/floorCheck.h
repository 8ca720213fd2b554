// The set-up check of the floor routine, run before any benchmark: a floor
// that computes something else would be no yardstick.
#pragma once

#include <string>

// Empty when the floor routines (the floor, its 4-byte-store form and its
// platform-heap and bare-heap forms) all give the exact determinant of
// small-integer matrices of orders 4 to 9 and AsmDeterminant's bits on
// GO-run matrices of orders 2 to 11; otherwise the first failure, in words.
std::string FloorCheckFailure();
