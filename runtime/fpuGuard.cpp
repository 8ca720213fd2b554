// The trap guard on a POSIX system. A SIGFPE handler (installed once) jumps
// back to the innermost guard point with siglongjmp; the guard then restores
// the floating-point state, frees the heap blocks of the unwound kernel
// levels and throws. Out-of-memory in HeapAlloc takes the same road.
//
// Pitfalls this code is written around:
// - The handler runs with the default floating-point state and siglongjmp
//   keeps it, so the guard restores the caller's state itself after a jump.
// - Returning from the handler re-executes the faulting instruction: always
//   jump, or, with no guard active, fall back to the default action.
// - A jump out of the handler leaves SIGFPE blocked, and the next trap would
//   kill the process. The guard unblocks it on the trap path itself, rather
//   than having sigsetjmp save the mask: that costs a system call on every
//   entry, most of a guard's cost.
// - A stale x87 exception flag traps at the next x87 instruction once
//   unmasked: fnclex before arming.
// - x87 traps arrive at the next waiting x87 instruction: fwait before the
//   guard is left, so a late trap still lands inside it.
#include "runtime/fpuGuard.h"

#include <setjmp.h>
#include <signal.h>

#include <cstdint>

#include "platform/heapTracking.h"
#include "platform/target.h"
#include "runtime/errors.h"

namespace {

constexpr std::uint32_t kTrapMxcsr = 0x1900;     // round to nearest; IM, ZM, OM unmasked
constexpr std::uint16_t kTrapX87Control = 0x1332;  // extended precision; IM, ZM, OM unmasked
constexpr std::uint32_t kMxcsrFlags = 0x3F;

enum class Failure : int { None, Overflow, InvalidOp, ZeroDivide, Underflow, OutOfMemory };

struct FpState {
  std::uint32_t mxcsr;
  std::uint16_t x87Control;
};

// The x87 part only where the program computes on the x87.
FpState SaveFpState() {
  FpState state{};
  asm volatile("stmxcsr %0" : "=m"(state.mxcsr));
  if constexpr (zelvik::kComputesOnX87) asm volatile("fnstcw %0" : "=m"(state.x87Control));
  return state;
}

// Loads `state` with the exception flags cleared, so that nothing raised
// inside the guard is seen outside it.
void RestoreFpState(const FpState& state) {
  std::uint32_t mxcsr = state.mxcsr & ~kMxcsrFlags;
  if constexpr (zelvik::kComputesOnX87) asm volatile("fnclex\n\tfldcw %0" : : "m"(state.x87Control));
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}

void ArmTraps() {
  std::uint32_t mxcsr = kTrapMxcsr;
  std::uint16_t control = kTrapX87Control;
  if constexpr (zelvik::kComputesOnX87) asm volatile("fnclex\n\tfldcw %0" : : "m"(control));
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}

struct GuardFrame {
  sigjmp_buf env;
  volatile Failure failure = Failure::None;
  GuardFrame* outer = nullptr;
};

GuardFrame* innermost = nullptr;  // one thread: the UI thread

[[noreturn]] void JumpToGuard(Failure failure) {
  innermost->failure = failure;
  siglongjmp(innermost->env, 1);
}

Failure FailureOf(int code) {
  switch (code) {
    case FPE_FLTOVF: return Failure::Overflow;
    case FPE_FLTDIV:
    case FPE_INTDIV: return Failure::ZeroDivide;
    case FPE_FLTUND: return Failure::Underflow;
    default: return Failure::InvalidOp;
  }
}

void OnSigFpe(int, siginfo_t* info, void*) {
  if (!innermost) {
    // Not ours: the default action ends the process when the faulting
    // instruction runs again.
    signal(SIGFPE, SIG_DFL);
    return;
  }
  JumpToGuard(FailureOf(info->si_code));
}

void OnHeapFailure() { JumpToGuard(Failure::OutOfMemory); }

// After a jump out of the handler, which ran with SIGFPE blocked.
void UnblockSigFpe() {
  sigset_t fpe;
  sigemptyset(&fpe);
  sigaddset(&fpe, SIGFPE);
  sigprocmask(SIG_UNBLOCK, &fpe, nullptr);
}

void InstallHandlerOnce() {
  static const bool installed = [] {
    struct sigaction action = {};
    action.sa_sigaction = OnSigFpe;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGFPE, &action, nullptr) == 0;
  }();
  (void)installed;
}

[[noreturn]] void Throw(Failure failure) {
  switch (failure) {
    case Failure::Overflow: throw rtl::EOverflow();
    case Failure::ZeroDivide: throw rtl::EZeroDivide();
    case Failure::Underflow: throw rtl::EUnderflow();
    case Failure::OutOfMemory: throw rtl::EOutOfMemory();
    default: throw rtl::EInvalidOp();
  }
}

}  // namespace

void rtl::RunGuarded(void (*fn)(void*), void* context) {
  InstallHandlerOnce();
  GuardFrame frame;
  frame.outer = innermost;
  const FpState saved = SaveFpState();
  const platform::HeapMark mark = platform::HeapCurrentMark();
  const platform::HeapFailureHandler outerFailure = platform::SetHeapFailureHandler(OnHeapFailure);

  auto leave = [&] {
    RestoreFpState(saved);
    innermost = frame.outer;
    platform::SetHeapFailureHandler(outerFailure);
  };

  if (sigsetjmp(frame.env, 0) == 0) {
    innermost = &frame;
    ArmTraps();
    try {
      fn(context);
      if constexpr (zelvik::kComputesOnX87) asm volatile("fwait");
    } catch (...) {
      leave();
      throw;
    }
    leave();
    return;
  }

  leave();
  UnblockSigFpe();
  platform::HeapReleaseSince(mark);
  Throw(frame.failure);
}
