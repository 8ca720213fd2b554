// A call of the vector routine's entry or core through the register-checking
// thunk of the target (tests/checkedCall-<target>.asm): every register the
// calling convention asks a callee to keep is set to a known value before the
// call and read back after it, and the x87 register stack is looked at on
// both sides.
#pragma once

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>

#include "kernels/asmDeterminant.h"

namespace checkedCall {

using Entry = float(ZELVIK_ASMCALL*)(const float* matrix, std::size_t count);
using CoreEntry = float(ZELVIK_ASMCORECALL*)(const float* matrix, std::size_t count);

// Something the callee must leave as it found it.
struct Kept {
  QByteArray name;
  std::uint64_t before;
  std::uint64_t after;
};

struct Record {
  float result;
  QList<Kept> kept;
  int x87ValuesLeft;  // values the call added to the x87 register stack
};

// Registers in use according to an x87 tag word (tag 3 marks an empty one).
inline int X87ValuesInUse(std::uint32_t tagWord) {
  int used = 0;
  for (int r = 0; r < 8; ++r) used += ((tagWord >> (2 * r)) & 3) != 3;
  return used;
}

#if defined(__x86_64__)

// The entry returns its float in xmm0: it must leave the x87 stack as it was.
inline constexpr int kX87Results = 0;

extern "C" ZELVIK_ASMCALL float CheckedCall(Entry fn, const float* matrix, std::size_t count,
                                            std::uint64_t* block);

inline std::uint32_t X87TagWord() {
  unsigned char environment[28];
  // fnstenv masks every x87 exception: its control word goes back at once.
  asm volatile("fnstenv %0\n\tfldcw %0" : "+m"(environment) : : "memory");
  return environment[8] | environment[9] << 8;
}

// block: rbx rbp rsi rdi r12-r15, then xmm6-xmm15 as two qwords each; the
// values after the call follow in the same order.
inline Record Call(Entry fn, const float* matrix, std::size_t count) {
  std::uint64_t block[56];
  for (int i = 0; i < 28; ++i) block[i] = 0x0123456789ABCDEFull * (i + 1) ^ 0x5555AAAA5555AAAAull;
  const int valuesBefore = X87ValuesInUse(X87TagWord());
  const float result = CheckedCall(fn, matrix, count, block);
  const int valuesAfter = X87ValuesInUse(X87TagWord());
  static const char* const names[] = {"rbx", "rbp", "rsi", "rdi", "r12", "r13", "r14", "r15"};
  Record record{result, {}, valuesAfter - valuesBefore};
  for (int i = 0; i < 28; ++i) {
    const QByteArray name =
        i < 8 ? QByteArray(names[i]) : "xmm" + QByteArray::number(6 + (i - 8) / 2) + (i % 2 ? " high" : " low");
    record.kept.append({name, block[i], block[28 + i]});
  }
  return record;
}

// The core has the entry's convention here, but for xmm6-xmm10.
inline Record CallCore(CoreEntry fn, const float* matrix, std::size_t count) { return Call(fn, matrix, count); }

#elif defined(__i386__)

// The entry returns its float on the x87 stack: exactly one value.
inline constexpr int kX87Results = 1;

extern "C" ZELVIK_ASMCALL float CheckedCall(Entry fn, const float* matrix, std::size_t count,
                                            std::uint32_t* block);
// The same for the core, whose result the thunk takes from xmm0.
extern "C" ZELVIK_ASMCALL float CheckedCoreCall(CoreEntry fn, const float* matrix, std::size_t count,
                                                std::uint32_t* block);

// block: ebx ebp esi edi, then their values after the call, esp at the call
// and after it, the x87 tag word before and after.
template <typename Thunk, typename Fn>
inline Record CallThrough(Thunk thunk, Fn fn, const float* matrix, std::size_t count) {
  std::uint32_t block[12] = {0x01234567u, 0x89ABCDEFu, 0x5555AAAAu, 0xC3A5965Au};
  const float result = thunk(fn, matrix, count, block);
  static const char* const names[] = {"ebx", "ebp", "esi", "edi"};
  Record record{result, {}, X87ValuesInUse(block[11]) - X87ValuesInUse(block[10])};
  for (int i = 0; i < 4; ++i) record.kept.append({names[i], block[i], block[4 + i]});
  // cdecl: the caller removes the arguments, so the callee returns with esp
  // where the call left it.
  record.kept.append({"esp", block[8], block[9]});
  return record;
}

inline Record Call(Entry fn, const float* matrix, std::size_t count) {
  return CallThrough(&CheckedCall, fn, matrix, count);
}
inline Record CallCore(CoreEntry fn, const float* matrix, std::size_t count) {
  return CallThrough(&CheckedCoreCall, fn, matrix, count);
}

#endif

}  // namespace checkedCall
