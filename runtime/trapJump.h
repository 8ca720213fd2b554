// The operating system's part of the trap guard (fpuGuard.cpp): how a
// floating-point trap inside the guard gets back to its guard point.
//
// TRAP_GUARD_POINT(env) saves the guard point and returns 0; a trap, or
// JumpToGuard, comes back to it with 1. Neither side unwinds the frames in
// between, although the kernels' assembly frames carry unwind information
// (.pdata/.xdata on win64, .eh_frame elsewhere): no frame inside the guard
// holds anything to unwind (see fpuGuard.h), and the jump needs none.
#pragma once

#include <setjmp.h>

#if defined(_WIN32)
// msvcrt's setjmp with no frame: longjmp restores the saved registers
// (x86-64: xmm6-xmm15 too; 32-bit x86: the head of the fs:0 chain) without
// an unwind.
#if defined(__x86_64__)
#define TRAP_GUARD_POINT(env) _setjmp((env), nullptr)
#else
#define TRAP_GUARD_POINT(env) _setjmp3((env), nullptr)
#endif
#define TRAP_JUMP(env) longjmp((env), 1)
namespace trapJump {
using JumpBuffer = jmp_buf;
}
#else
// The signal mask is not saved: that would cost a system call at every
// guard entry. AfterTrapJump unblocks SIGFPE on the trap path instead.
#define TRAP_GUARD_POINT(env) sigsetjmp((env), 0)
#define TRAP_JUMP(env) siglongjmp((env), 1)
namespace trapJump {
using JumpBuffer = sigjmp_buf;
}
#endif

namespace trapJump {

// The traps the guard arms (underflow, inexact and denormal stay masked),
// and a heap block that cannot be had.
enum class Failure : int { None, Overflow, InvalidOp, ZeroDivide, OutOfMemory };

struct GuardPoint {
  JumpBuffer env;
  volatile Failure failure = Failure::None;
  GuardPoint* outer = nullptr;
};

// The active guard point, or null; one thread: the UI thread.
extern GuardPoint* innermost;

// Back to the innermost guard point with `failure`.
[[noreturn]] void JumpToGuard(Failure failure);

// Installs the trap handler of the OS, once per process.
void InstallTrapHandlerOnce();

// What the guard point must set right after a jump back to it.
void AfterTrapJump();

}  // namespace trapJump
