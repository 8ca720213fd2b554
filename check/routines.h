// The two routines as zelvik-check calls them: the program's own, or in the
// test build zelvik-check-wrongRoutine a deliberately wrong vector routine,
// which its checks must reject.
#pragma once

#include "tests/checkedCall.h"

namespace zelvikCheck {

struct Routines {
  checkedCall::Entry vector;                        // AsmDeterminant
  float (*compiled)(const float* matrix, int n);  // compiledKernel::CalcDeterminant
};

// Runs every check of the routines given and prints the report; the exit
// status (check/checks.cpp).
int RunChecks(const Routines& routines, int argc, char** argv);

}  // namespace zelvikCheck
