// The trapping floating-point environment around the program's own
// computations, and the conversion of a trap into a C++ exception.
#pragma once

#include <type_traits>

namespace rtl {

// Runs fn(context) with round-to-nearest and the overflow, invalid-operation
// and division-by-zero traps unmasked (MXCSR 0x1900; x87 control word
// 0x1332 where the program computes on the x87: zelvik::kComputesOnX87).
// A trap, or a heap block that cannot be had, ends fn at once: the
// floating-point state is restored, every heap block taken since entry is
// freed, and EOverflow, EInvalidOp, EZeroDivide or EOutOfMemory is thrown.
// fn's frames must hold no objects with destructors: they are left by a jump.
// On return or throw, the caller's floating-point environment is as it was,
// its x87 control word included on both programs.
void RunGuarded(void (*fn)(void* context), void* context);

template <class F>
void Guarded(F&& f) {
  using Fn = std::remove_reference_t<F>;
  RunGuarded([](void* p) { (*static_cast<Fn*>(p))(); }, const_cast<void*>(static_cast<const void*>(&f)));
}

}  // namespace rtl
