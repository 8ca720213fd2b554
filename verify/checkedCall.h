// A call of the vector routine's entry or core (on 32-bit x86 also of a
// stdcall routine such as the heap's) through the register-checking thunk of
// the target (verify/checkedCall-<target>.asm): every register the
// calling convention asks a callee to keep is set to a known value before the
// call and read back after it, MXCSR and the x87 control word are loaded
// with known control bits before it and compared with them after, the x87
// register stack is looked at on both sides, and
// the caller's stack above the callee's argument area is filled with a
// pattern that must still be there after the call.
#pragma once

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kernels/asmDeterminant.h"
#include "verify/fpuState.h"

namespace checkedCall {

using Entry = float(ZELVIK_ASMCALL*)(const float* matrix, std::size_t count);
using CoreEntry = float(ZELVIK_ASMCORECALL*)(const float* matrix, std::size_t count);

// Something the callee must leave as it found it.
struct Kept {
  QByteArray name;
  std::uint64_t before;
  std::uint64_t after;
};

// Bytes of the caller's stack the callee changed: offset from the stack
// pointer at the call, where the callee's argument area begins.
struct StackWrite {
  int offset;
  int bytes;
};

struct Record {
  float result;
  QList<Kept> kept;
  int x87ValuesLeft;  // values the call added to the x87 register stack
  QList<StackWrite> stackWrites;
};

// Registers in use according to an x87 tag word (tag 3 marks an empty one).
inline int X87ValuesInUse(std::uint32_t tagWord) {
  int used = 0;
  for (int r = 0; r < 8; ++r) used += ((tagWord >> (2 * r)) & 3) != 3;
  return used;
}

// MXCSR without its sticky exception flags, which a callee may raise.
inline std::uint32_t MxcsrControl() { return fpuState::Mxcsr() & ~fpuState::kMxcsrFlags; }

// The control words every call starts from and must leave: the trapping
// environment the window calls the routine in (runtime/fpuGuard.h), on both
// programs, whatever the caller's own. A routine that leaves any other
// behind fails each call it makes, not only the first.
inline constexpr std::uint32_t kCallMxcsr = fpuState::kTrapMxcsr;
inline constexpr std::uint16_t kCallX87Control = fpuState::kTrapX87Control;

// What fills the caller's stack during the call: no float, pointer or small
// integer a routine would store looks like it.
inline constexpr std::uint64_t kStackPattern = 0xC5A1E37BD4096F2Dull;

// The runs of bytes of `after` (the stack from `firstOffset` on) that no
// longer hold the pattern, repeated every `period` (8 or 4) bytes.
inline QList<StackWrite> ChangedBytes(const unsigned char* after, int bytes, int firstOffset, int period) {
  unsigned char pattern[8];
  std::memcpy(pattern, &kStackPattern, 8);
  QList<StackWrite> writes;
  for (int i = 0; i < bytes; ++i) {
    if (after[i] == pattern[i % period]) continue;
    if (!writes.isEmpty() && writes.last().offset + writes.last().bytes == firstOffset + i)
      ++writes.last().bytes;
    else
      writes.append({firstOffset + i, 1});
  }
  return writes;
}

// The control words of a call: constructed just before it, it loads the
// call's (with no exception flag pending, which would trap at once in the
// x87); AppendTo, just after it, records them against what the call left, as
// Kept entries, and loads the caller's control words again: MXCSR with the
// flags it had and those the call raised, the x87's with its flags cleared.
struct ControlWords {
  std::uint32_t callerMxcsr = fpuState::Mxcsr();
  std::uint16_t callerX87 = fpuState::X87Control();
  ControlWords() {
    fpuState::ClearX87Exceptions();
    fpuState::LoadControlWords(kCallMxcsr, kCallX87Control);
  }
  void AppendTo(QList<Kept>& kept) const {
    kept.append({"MXCSR control bits", kCallMxcsr, MxcsrControl()});
    kept.append({"x87 control word", fpuState::X87Fields(kCallX87Control), fpuState::X87Fields(fpuState::X87Control())});
    fpuState::ClearX87Exceptions();
    fpuState::LoadControlWords(((callerMxcsr | fpuState::Mxcsr()) & fpuState::kMxcsrFlags) |
                                   (callerMxcsr & ~fpuState::kMxcsrFlags),
                               callerX87);
  }
};

#if defined(__x86_64__)

// The entry returns its float in xmm0: it must leave the x87 stack as it was.
inline constexpr int kX87Results = 0;

// The pattern lies over the 1024 bytes above the callee's 32-byte home area.
inline constexpr int kStackFirst = 32;
inline constexpr int kStackBytes = 1024;

extern "C" ZELVIK_ASMCALL float CheckedCall(Entry fn, const float* matrix, std::size_t count,
                                            std::uint64_t* block);

inline std::uint32_t X87TagWord() {
  unsigned char environment[28];
  // fnstenv masks every x87 exception: its control word goes back at once.
  asm volatile("fnstenv %0\n\tfldcw %0" : "+m"(environment) : : "memory");
  return environment[8] | environment[9] << 8;
}

// block: rbx rbp rsi rdi r12-r15, then xmm6-xmm15 as two qwords each; the
// values after the call follow in the same order, then the pattern and the
// stack bytes as the call left them.
inline Record Call(Entry fn, const float* matrix, std::size_t count) {
  std::uint64_t block[57 + kStackBytes / 8];
  for (int i = 0; i < 28; ++i) block[i] = 0x0123456789ABCDEFull * (i + 1) ^ 0x5555AAAA5555AAAAull;
  block[56] = kStackPattern;
  const int valuesBefore = X87ValuesInUse(X87TagWord());
  const ControlWords controls;
  const float result = CheckedCall(fn, matrix, count, block);
  Record record{result, {}, X87ValuesInUse(X87TagWord()) - valuesBefore,
                ChangedBytes(reinterpret_cast<const unsigned char*>(block + 57), kStackBytes, kStackFirst, 8)};
  static const char* const names[] = {"rbx", "rbp", "rsi", "rdi", "r12", "r13", "r14", "r15"};
  for (int i = 0; i < 28; ++i) {
    const QByteArray name =
        i < 8 ? QByteArray(names[i]) : "xmm" + QByteArray::number(6 + (i - 8) / 2) + (i % 2 ? " high" : " low");
    record.kept.append({name, block[i], block[28 + i]});
  }
  controls.AppendTo(record.kept);
  return record;
}

// The core has the entry's convention here, but for xmm6-xmm10.
inline Record CallCore(CoreEntry fn, const float* matrix, std::size_t count) { return Call(fn, matrix, count); }

#elif defined(__i386__)

// The entry returns its float on the x87 stack: exactly one value.
inline constexpr int kX87Results = 1;

// The pattern lies over the 1032 bytes above the callee's two arguments.
inline constexpr int kStackFirst = 8;
inline constexpr int kStackBytes = 1032;

extern "C" ZELVIK_ASMCALL float CheckedCall(Entry fn, const float* matrix, std::size_t count,
                                            std::uint32_t* block);
// The same for the core, whose result the thunk takes from xmm0.
extern "C" ZELVIK_ASMCALL float CheckedCoreCall(CoreEntry fn, const float* matrix, std::size_t count,
                                                std::uint32_t* block);

// block: ebx ebp esi edi, then their values after the call, esp at the call
// and after it, the x87 tag word before and after, the pattern's low half,
// the stack bytes as the call left them.
template <typename Thunk, typename Fn>
inline Record CallThrough(Thunk thunk, Fn fn, const float* matrix, std::size_t count) {
  std::uint32_t block[13 + kStackBytes / 4] = {0x01234567u, 0x89ABCDEFu, 0x5555AAAAu, 0xC3A5965Au};
  block[12] = static_cast<std::uint32_t>(kStackPattern);
  const ControlWords controls;
  const float result = thunk(fn, matrix, count, block);
  static const char* const names[] = {"ebx", "ebp", "esi", "edi"};
  Record record{result, {}, X87ValuesInUse(block[11]) - X87ValuesInUse(block[10]),
                ChangedBytes(reinterpret_cast<const unsigned char*>(block + 13), kStackBytes, kStackFirst, 4)};
  for (int i = 0; i < 4; ++i) record.kept.append({names[i], block[i], block[4 + i]});
  // cdecl: the caller removes the arguments, so the callee returns with esp
  // where the call left it.
  record.kept.append({"esp", block[8], block[9]});
  controls.AppendTo(record.kept);
  return record;
}

inline Record Call(Entry fn, const float* matrix, std::size_t count) {
  return CallThrough(&CheckedCall, fn, matrix, count);
}
inline Record CallCore(CoreEntry fn, const float* matrix, std::size_t count) {
  return CallThrough(&CheckedCoreCall, fn, matrix, count);
}

// A stdcall routine of three dword arguments, such as the heap's HeapAlloc
// and HeapFree, and its call through the thunk.
using Stdcall3 = std::uint32_t(__attribute__((stdcall))*)(std::uint32_t, std::uint32_t, std::uint32_t);
extern "C" std::uint32_t CheckedStdcall(Stdcall3 fn, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                        std::uint32_t* block);

struct StdcallRecord {
  std::uint32_t result;
  QList<Kept> kept;
  QList<StackWrite> stackWrites;
};

// The pattern lies over the 1024 bytes above the callee's three arguments.
inline constexpr int kStdcallStackFirst = 12;
inline constexpr int kStdcallStackBytes = 1024;

// block: ebx ebp esi edi, their values after the call, esp at the call and
// after it, the pattern's low half, the stack bytes as the call left them.
inline StdcallRecord CallStdcall(Stdcall3 fn, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  std::uint32_t block[11 + kStdcallStackBytes / 4] = {0x01234567u, 0x89ABCDEFu, 0x5555AAAAu, 0xC3A5965Au};
  block[10] = static_cast<std::uint32_t>(kStackPattern);
  const ControlWords controls;
  const std::uint32_t result = CheckedStdcall(fn, a, b, c, block);
  StdcallRecord record{result, {},
                       ChangedBytes(reinterpret_cast<const unsigned char*>(block + 11), kStdcallStackBytes,
                                    kStdcallStackFirst, 4)};
  static const char* const names[] = {"ebx", "ebp", "esi", "edi"};
  for (int i = 0; i < 4; ++i) record.kept.append({names[i], block[i], block[4 + i]});
  // stdcall: the callee removes its 12 bytes of arguments with its return.
  record.kept.append({"esp, past the 12 bytes of arguments", block[8] + 12, block[9]});
  controls.AppendTo(record.kept);
  return record;
}

#endif

// What `routine` did to its caller's stack, one line per run of changed
// bytes; empty if nothing.
inline QByteArray StackFaults(const char* routine, const QList<StackWrite>& writes) {
  QByteArray text;
  for (const StackWrite& write : writes) {
    if (!text.isEmpty()) text += '\n';
    text += QByteArray(routine) + " wrote into its caller's stack at +" + QByteArray::number(write.offset) + " (" +
            QByteArray::number(write.bytes) + (write.bytes == 1 ? " byte)" : " bytes)");
  }
  return text;
}
template <typename R>
inline QByteArray StackFaults(const char* routine, const R& record) {
  return StackFaults(routine, record.stackWrites);
}

// The stack faults and every register or control word `routine` did not
// keep, but for those `mayChange` names, one line each; empty if nothing.
template <typename R, typename MayChange>
inline QByteArray ConventionFaults(const char* routine, const R& record, MayChange mayChange) {
  QByteArray text = StackFaults(routine, record);
  for (const Kept& kept : record.kept) {
    if (kept.after == kept.before || mayChange(kept.name)) continue;
    if (!text.isEmpty()) text += '\n';
    text += QByteArray(routine) + " did not keep " + kept.name + ": 0x" +
            QByteArray::number(qulonglong(kept.before), 16) + " before, 0x" +
            QByteArray::number(qulonglong(kept.after), 16) + " after";
  }
  return text;
}

// The same and the x87 stack for the vector routine: it must add exactly
// x87Results values to it.
template <typename MayChange>
inline QByteArray Faults(const char* routine, const Record& record, int x87Results, MayChange mayChange) {
  QByteArray text = ConventionFaults(routine, record, mayChange);
  if (record.x87ValuesLeft != x87Results) {
    if (!text.isEmpty()) text += '\n';
    text += QByteArray(routine) + " left " + QByteArray::number(record.x87ValuesLeft) +
            " values on the x87 stack, not " + QByteArray::number(x87Results);
  }
  return text;
}

}  // namespace checkedCall
