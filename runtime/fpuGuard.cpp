// The trap guard: arms the traps, and after a trap (or a heap block that
// cannot be had) restores the floating-point state, frees the heap blocks of
// the unwound kernel levels and throws. How a trap gets back to the guard
// point is the OS's part: trapJump-posix.cpp, trapJump-windows.cpp.
//
// Pitfalls this code is written around:
// - A trap handler runs with the default floating-point state and the jump
//   back keeps it, so the guard restores the caller's state itself after a
//   jump: the x87 control word too, on x86-64 as well, where nothing else
//   of the guard touches the x87.
// - A stale x87 exception flag traps at the next x87 instruction once
//   unmasked: fnclex before arming.
// - x87 traps arrive at the next waiting x87 instruction: fwait before the
//   guard is left, so a late trap still lands inside it.
#include "runtime/fpuGuard.h"

#include <cstdint>

#include "platform/heapTracking.h"
#include "platform/target.h"
#include "runtime/errors.h"
#include "runtime/trapJump.h"

// The part of the jump that every OS shares.
namespace trapJump {

GuardPoint* innermost = nullptr;

void JumpToGuard(Failure failure) {
  innermost->failure = failure;
  TRAP_JUMP(innermost->env);
}

}  // namespace trapJump

namespace {

constexpr std::uint32_t kTrapMxcsr = 0x1900;     // round to nearest; IM, ZM, OM unmasked
constexpr std::uint16_t kTrapX87Control = 0x1332;  // extended precision; IM, ZM, OM unmasked
constexpr std::uint32_t kMxcsrFlags = 0x3F;

struct FpState {
  std::uint32_t mxcsr;
  std::uint16_t x87Control;
};

// Both words on both programs: a trap's jump back resets the x87 word even
// where the program never changes it. Reading it costs a cycle or two.
FpState SaveFpState() {
  FpState state{};
  asm volatile("stmxcsr %0" : "=m"(state.mxcsr));
  asm volatile("fnstcw %0" : "=m"(state.x87Control));
  return state;
}

// Loads `state` with the exception flags cleared, so that nothing raised
// inside the guard is seen outside it. The x87 word is loaded where the
// guard changed it: always where the program computes on the x87, after a
// trap on x86-64 (a mode-changing fldcw is slow, so a return leaves the
// untouched word alone).
void RestoreFpState(const FpState& state, bool afterTrap) {
  std::uint32_t mxcsr = state.mxcsr & ~kMxcsrFlags;
  if (zelvik::kComputesOnX87 || afterTrap) asm volatile("fnclex\n\tfldcw %0" : : "m"(state.x87Control));
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}

void ArmTraps() {
  std::uint32_t mxcsr = kTrapMxcsr;
  std::uint16_t control = kTrapX87Control;
  if constexpr (zelvik::kComputesOnX87) asm volatile("fnclex\n\tfldcw %0" : : "m"(control));
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}

using trapJump::Failure;

void OnHeapFailure() { trapJump::JumpToGuard(Failure::OutOfMemory); }

[[noreturn]] void Throw(Failure failure) {
  switch (failure) {
    case Failure::Overflow: throw rtl::EOverflow();
    case Failure::ZeroDivide: throw rtl::EZeroDivide();
    case Failure::OutOfMemory: throw rtl::EOutOfMemory();
    default: throw rtl::EInvalidOp();
  }
}

}  // namespace

void rtl::RunGuarded(void (*fn)(void*), void* context) {
  trapJump::InstallTrapHandlerOnce();
  trapJump::GuardPoint frame;
  frame.outer = trapJump::innermost;
  const FpState saved = SaveFpState();
  const platform::HeapMark mark = platform::HeapCurrentMark();
  const platform::HeapFailureHandler outerFailure = platform::SetHeapFailureHandler(OnHeapFailure);

  auto leave = [&](bool afterTrap) {
    RestoreFpState(saved, afterTrap);
    trapJump::innermost = frame.outer;
    platform::SetHeapFailureHandler(outerFailure);
  };

  if (TRAP_GUARD_POINT(frame.env) == 0) {
    trapJump::innermost = &frame;
    ArmTraps();
    try {
      fn(context);
      if constexpr (zelvik::kComputesOnX87) asm volatile("fwait");
    } catch (...) {
      leave(false);
      throw;
    }
    leave(false);
    return;
  }

  leave(true);
  trapJump::AfterTrapJump();
  platform::HeapReleaseSince(mark);
  Throw(frame.failure);
}
