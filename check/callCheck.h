// The vector routine through the tests' checked call (verify/checkedCall.h):
// after each call the callee-saved registers, the stack canaries in the
// caller's frame, the control bits of MXCSR, the x87 control word and the
// x87 register stack must be as the convention asks.
#pragma once

#include <QString>

#include "check/report.h"
#include "verify/checkedCall.h"

namespace zelvikCheck {

inline constexpr char kCheckedCall[] = "checked call, ASM";

// One checked call of `vector` per matrix of the recorded file.
Outcome CheckedCalls(checkedCall::Entry vector, const QString& file);

}  // namespace zelvikCheck
