// zelvik-check's checks, given the two routines to check: the program's own,
// or in a test build a deliberately wrong one, which the checks must reject.
//
// zelvik-check runs each part of the checks in a process of its own (the
// program again, with the argument --child and the part's name): whatever a
// part's code does — an access violation, std::terminate, a hang — it ends
// as that part's FAIL lines, the other parts still run, and the report ends
// with its verdict.
#pragma once

#include <chrono>

#include "verify/checkedCall.h"

namespace zelvikCheck {

struct Routines {
  checkedCall::Entry vector;                        // AsmDeterminant
  float (*compiled)(const float* matrix, int n);  // compiledKernel::CalcDeterminant
};

// How long one part may take before it is stopped as hanging: many times
// what the slowest part takes on a slow machine under Wine.
inline constexpr std::chrono::seconds kTimeLimit{60};

// With no argument: every part, each in a process of its own, and the
// report; the exit status 0 if every check passed, 1 if any failed. With
// --child <part>: that part's checks, written as check/childLines.h says.
// Any other argument: a usage message and exit status 2.
int RunChecks(const Routines& routines, int argc, char** argv, std::chrono::seconds limit = kTimeLimit);

}  // namespace zelvikCheck
