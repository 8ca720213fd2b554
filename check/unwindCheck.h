// A stack walk and a C++ exception through the vector routine, from its
// unwind tables (verify/kernelUnwind.h): thrown from inside the heap during
// an order-6 call, at several depths.
#pragma once

#include "check/report.h"

namespace zelvikCheck {

inline constexpr char kStackWalk[] = "stack walk and C++ exception through ASM";

Outcome StackWalkAndException();

}  // namespace zelvikCheck
