// The SSE routine's frames as an unwinder sees them, on every target: an
// order-6 call of AsmDeterminant whose heap request fails, where the failure
// handler walks the stack and throws a C++ exception to a handler above the
// routine. test_kernelUnwind and zelvik-check judge what the walks found.
//
// The walks read the tables that the frame declarations of platform/asm/frames.inc
// emit: DWARF call-frame information in .eh_frame on Linux and 32-bit
// Windows, read by the C++ run time's unwinder (_Unwind_Backtrace), and
// .pdata/.xdata on 64-bit Windows, read by the system's (RtlVirtualUnwind,
// as exceptions, debuggers and crash dumps walk) and by the run time's.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kernelUnwind {

using Code = std::uintptr_t;

// The callee-saved general registers of the routine's convention, which
// the routine's caller (verify/unwindCaller-*.asm) sets to patterns.
#if defined(__x86_64__)
inline constexpr int kKept = 8;
#else
inline constexpr int kKept = 4;
#endif

// What a walk saw: the functions, innermost first, and the kept registers
// it found in the frame of the routine's caller.
struct Walk {
  std::vector<Code> functions;
  bool callerSeen = false;
  Code registers[kKept] = {};
};

// What an order-6 call whose request-th heap request failed left: whether
// the exception reached the handler above the routine, the run time's walk
// and, on win64, the system's. The blocks the throw left are returned.
struct FailedCall {
  bool thrown = false;
  Walk runTime;
#if defined(_WIN64)
  Walk system;
#endif
};
FailedCall FailingCall(int request);

// The order-6 matrix of those calls.
const std::vector<float>& Matrix();

// The routine through the same caller, with no failure: false (and the
// determinant) unless something threw.
bool CallAsmDeterminant(const float* matrix, std::size_t n, float* determinant);

// Empty if the functions of a walk pass `levels` frames of
// AsmDeterminantCore, then AsmDeterminant, its caller and that one's; else
// what is missing.
QByteArray ChainFault(const std::vector<Code>& functions, int levels);

// Empty if the walk found every kept register's pattern in the caller's
// frame; else the registers that differ.
QByteArray RegisterFault(const Walk& walk);

}  // namespace kernelUnwind
