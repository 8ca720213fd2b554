// zelvik-check's checks, given the two routines to check: the program's own,
// or in the test build zelvik-check-wrongRoutine a deliberately wrong vector
// routine, which the checks must reject.
#pragma once

#include "verify/checkedCall.h"

namespace zelvikCheck {

struct Routines {
  checkedCall::Entry vector;                        // AsmDeterminant
  float (*compiled)(const float* matrix, int n);  // compiledKernel::CalcDeterminant
};

// Runs every check with the routines given and prints the report; the exit
// status.
int RunChecks(const Routines& routines, int argc, char** argv);

}  // namespace zelvikCheck
