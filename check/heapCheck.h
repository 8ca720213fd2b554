// The heap record beside the system's heap (kernel32's process heap on
// Windows, the program's own elsewhere), and the trap guard: a
// refused heap request inside a routine, and a floating-point trap in one,
// each end the call with its exception, and the guard returns every block
// the record held for the unwound levels.
#pragma once

#include "check/recordedCheck.h"
#include "check/report.h"

namespace zelvikCheck {

inline constexpr char kRefusedRequests[] = "heap record, refused requests";
inline constexpr char kTrapGuard[] = "trap guard";

// Each heap request of an order-6 call of each routine refused in turn.
Outcome RefusedRequests(const Routine& vector, const Routine& compiled);

// An order-6 call of each routine whose determinant overflows.
Outcome TrapInKernel(const Routine& vector, const Routine& compiled);

}  // namespace zelvikCheck
