// Traps on Windows: a vectored exception handler, first in line, takes the
// floating-point exceptions raised while a guard is active. It does not jump
// from inside the exception dispatch: it rewrites the trapped context so
// that the thread's floating-point state is quiet (every exception masked,
// no flag raised, the x87 stack empty) and resumes in ResumeAtGuard, which
// jumps back to the guard point like any longjmp.
//
// Pitfalls this code is written around:
// - An x87 stack left full turns later x87 traps into invalid operations:
//   the tag word is emptied.
// - SSE traps arrive as the specific STATUS_FLOAT_* codes on x86-64, but as
//   STATUS_FLOAT_MULTIPLE_TRAPS on 32-bit x86 (seen under Wine), so those
//   are decoded from the MXCSR and x87 status flags of the context.
// - The landing is entered as if called: the stack pointer is aligned as at
//   a function's entry, well below the trapped frame.
#include <windows.h>

#include <cstdint>

#include "runtime/trapJump.h"

namespace trapJump {

namespace {

constexpr DWORD kMultipleFaults = 0xC00002B4;  // STATUS_FLOAT_MULTIPLE_FAULTS
constexpr DWORD kMultipleTraps = 0xC00002B5;   // STATUS_FLOAT_MULTIPLE_TRAPS

constexpr std::uint32_t kQuietMxcsr = 0x1F80;     // every exception masked, no flag
constexpr std::uint16_t kQuietX87Control = 0x037F;  // the same, extended precision
constexpr std::size_t kFxsaveMxcsr = 24;         // offsets in the FXSAVE image
constexpr std::size_t kFxsaveTagWord = 4;

// The trapped exceptions from the flags raised and not masked: invalid
// operation, division by zero, overflow (bits 0, 2 and 3 of MXCSR and of
// the x87 status word alike), the traps the guard arms.
Failure FailureOfFlags(std::uint32_t raisedUnmasked) {
  if (raisedUnmasked & 0x01) return Failure::InvalidOp;
  if (raisedUnmasked & 0x04) return Failure::ZeroDivide;
  if (raisedUnmasked & 0x08) return Failure::Overflow;
  return Failure::InvalidOp;
}

Failure FailureOf(DWORD code, std::uint32_t mxcsr, std::uint32_t x87Status, std::uint32_t x87Control) {
  switch (code) {
    case EXCEPTION_FLT_OVERFLOW: return Failure::Overflow;
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return Failure::ZeroDivide;
    // Invalid operation, and the codes of traps the guard never arms.
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_INEXACT_RESULT: return Failure::InvalidOp;
    case kMultipleFaults:
    case kMultipleTraps: {
      const std::uint32_t sse = mxcsr & 0x3F & ~(mxcsr >> 7);
      if (sse != 0) return FailureOfFlags(sse);
      return FailureOfFlags(x87Status & 0x3F & ~x87Control);
    }
    default: return Failure::None;
  }
}

[[noreturn]] void ResumeAtGuard() { TRAP_JUMP(innermost->env); }

// Masks and clears every floating-point exception in the context, empties
// the x87 stack, and resumes in ResumeAtGuard. Returns the trap found, or
// Failure::None for an exception that is not a floating-point trap.
Failure Redirect(DWORD code, CONTEXT& c) {
#if defined(__x86_64__)
  const Failure failure = FailureOf(code, c.MxCsr, c.FltSave.StatusWord, c.FltSave.ControlWord);
  if (failure == Failure::None) return failure;
  c.MxCsr = kQuietMxcsr;
  c.FltSave.MxCsr = kQuietMxcsr;
  c.FltSave.ControlWord = kQuietX87Control;
  c.FltSave.StatusWord = 0;
  c.FltSave.TagWord = 0;  // the abridged tag word: 0 marks every register empty
  c.Rsp = ((c.Rsp - 256) & ~std::uint64_t{15}) - 8;
  c.Rip = reinterpret_cast<DWORD64>(&ResumeAtGuard);
#else
  BYTE* fxsave = c.ExtendedRegisters;
  const bool hasFxsave = (c.ContextFlags & CONTEXT_EXTENDED_REGISTERS) == CONTEXT_EXTENDED_REGISTERS;
  std::uint32_t mxcsr = 0;
  if (hasFxsave) mxcsr = *reinterpret_cast<std::uint32_t*>(fxsave + kFxsaveMxcsr);
  const Failure failure = FailureOf(code, mxcsr, c.FloatSave.StatusWord, c.FloatSave.ControlWord);
  if (failure == Failure::None) return failure;
  if (hasFxsave) {
    *reinterpret_cast<std::uint32_t*>(fxsave + kFxsaveMxcsr) = kQuietMxcsr;
    *reinterpret_cast<std::uint16_t*>(fxsave + 0) = kQuietX87Control;
    *reinterpret_cast<std::uint16_t*>(fxsave + 2) = 0;
    fxsave[kFxsaveTagWord] = 0;
  }
  c.FloatSave.ControlWord = kQuietX87Control;
  c.FloatSave.StatusWord = 0;
  c.FloatSave.TagWord = 0xFFFF;  // the full tag word: 3 (empty) for every register
  c.Esp = ((c.Esp - 256) & ~DWORD{15}) - 4;
  c.Eip = reinterpret_cast<DWORD>(&ResumeAtGuard);
#endif
  return failure;
}

// Called by the system with whatever stack alignment it has.
__attribute__((force_align_arg_pointer)) LONG CALLBACK OnException(EXCEPTION_POINTERS* info) {
  if (!innermost) return EXCEPTION_CONTINUE_SEARCH;
  const Failure failure = Redirect(info->ExceptionRecord->ExceptionCode, *info->ContextRecord);
  if (failure == Failure::None) return EXCEPTION_CONTINUE_SEARCH;
  innermost->failure = failure;
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

void InstallTrapHandlerOnce() {
  static const bool installed = AddVectoredExceptionHandler(1, OnException) != nullptr;
  (void)installed;
}

// The trapped context was made quiet before the jump: nothing is left to do.
void AfterTrapJump() {}

}  // namespace trapJump
