#include "verify/kernelUnwind.h"

#include <unwind.h>

#if defined(_WIN64)
#include <windows.h>
#endif

#include <algorithm>

#include "kernels/asmDeterminant.h"
#include "platform/heapTracking.h"

namespace {

using kernelUnwind::Code;
using kernelUnwind::kKept;
using kernelUnwind::Walk;

// The callee-saved general registers of the routine's convention, which
// UnwindCaller sets to kPatterns before it calls AsmDeterminant, and their
// DWARF numbers.
#if defined(__x86_64__)
const char* const kKeptNames[kKept] = {"rbx", "rbp", "rsi", "rdi", "r12", "r13", "r14", "r15"};
constexpr int kKeptDwarf[kKept] = {3, 6, 4, 5, 12, 13, 14, 15};
const Code kPatterns[kKept] = {0x5EC0DE1701A5C3E1, 0x5EC0DE1702B4D2F0, 0x5EC0DE1703C3E1A5, 0x5EC0DE1704D2F0B4,
                               0x5EC0DE1705E1A5C3, 0x5EC0DE1706F0B4D2, 0x5EC0DE1707A5C3E1, 0x5EC0DE1708B4D2F0};
#else
const char* const kKeptNames[kKept] = {"ebx", "esi", "edi", "ebp"};
constexpr int kKeptDwarf[kKept] = {3, 6, 7, 5};
const Code kPatterns[kKept] = {0x5EC0A5C3, 0x5EC1B4D2, 0x5EC2C3E1, 0x5EC3D2F0};
#endif

}  // namespace

// verify/unwindCaller-*.asm: AsmDeterminant(matrix, count) with each kept
// register holding its pattern.
extern "C" ZELVIK_ASMCALL float UnwindCaller(const float* matrix, std::size_t count, const Code* patterns);

namespace {

struct ThrownFromTheHeap {};

Code Address(const void* code) { return reinterpret_cast<Code>(code); }

// The start of the function that the return address lies in (the call
// before it), from the unwind tables; 0 for code without any.
Code FunctionOf(Code returnAddress) {
  return Address(_Unwind_FindEnclosingFunction(reinterpret_cast<void*>(returnAddress)));
}

// What the handler saw: the run time's walk and, on win64, the system's.
Walk runTimeWalk;
#if defined(_WIN64)
Walk systemWalk;
#endif
constexpr std::size_t kMostFrames = 64;

_Unwind_Reason_Code NoteFrame(_Unwind_Context* context, void*) {
  if (runTimeWalk.functions.size() == kMostFrames) return _URC_END_OF_STACK;
  const Code function = FunctionOf(_Unwind_GetIP(context));
  runTimeWalk.functions.push_back(function);
#if !defined(_WIN64)
  // (On win64 the run time's registers are the system unwinder's, read below.)
  if (function == Address(reinterpret_cast<const void*>(&UnwindCaller)) && !runTimeWalk.callerSeen) {
    runTimeWalk.callerSeen = true;
    for (int i = 0; i < kKept; ++i) runTimeWalk.registers[i] = _Unwind_GetGR(context, kKeptDwarf[i]);
  }
#endif
  return _URC_NO_REASON;
}

#if defined(_WIN64)
// The system's unwind from here, frame by frame, as an exception's.
void SystemWalk() {
  CONTEXT context;
  RtlCaptureContext(&context);
  for (std::size_t frame = 0; frame < kMostFrames && context.Rip; ++frame) {
    DWORD64 imageBase = 0;
    RUNTIME_FUNCTION* entry = RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr);
    if (!entry) {  // a leaf: the return address at rsp
      context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
      context.Rsp += 8;
    } else {
      void* handlerData = nullptr;
      DWORD64 establisher = 0;
      RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, entry, &context, &handlerData, &establisher,
                       nullptr);
    }
    if (!context.Rip) break;
    const RUNTIME_FUNCTION* caller = RtlLookupFunctionEntry(context.Rip - 1, &imageBase, nullptr);
    const Code function = caller ? imageBase + caller->BeginAddress : 0;
    systemWalk.functions.push_back(function);
    if (function == Address(reinterpret_cast<const void*>(&UnwindCaller)) && !systemWalk.callerSeen) {
      systemWalk.callerSeen = true;
      const DWORD64 values[kKept] = {context.Rbx, context.Rbp, context.Rsi, context.Rdi,
                                     context.R12, context.R13, context.R14, context.R15};
      for (int i = 0; i < kKept; ++i) systemWalk.registers[i] = values[i];
    }
  }
}
#endif

// Called by the heap in place of a failed request, inside the routine.
void WalkAndThrow() {
  _Unwind_Backtrace(NoteFrame, nullptr);
#if defined(_WIN64)
  SystemWalk();
  // The run time's unwinder on win64 is the system's.
  runTimeWalk.callerSeen = systemWalk.callerSeen;
  std::copy(systemWalk.registers, systemWalk.registers + kKept, runTimeWalk.registers);
#endif
  throw ThrownFromTheHeap{};
}

}  // namespace

// The compiled frame above UnwindCaller, which catches.
__attribute__((noinline)) bool kernelUnwind::CallAsmDeterminant(const float* matrix, std::size_t n, float* determinant) {
  try {
    *determinant = UnwindCaller(matrix, n, kPatterns);
  } catch (const ThrownFromTheHeap&) {
    return true;
  }
  return false;
}

// The core's table starts at its start (DWARF's, which covers the whole
// routine) or at its expansion's frame a few bytes in (win64's, which covers
// the frame only).
QByteArray kernelUnwind::ChainFault(const std::vector<Code>& functions, int levels) {
  const Code core = Address(reinterpret_cast<const void*>(&AsmDeterminantCore));
  const Code chain[] = {Address(reinterpret_cast<const void*>(&AsmDeterminant)),
                        Address(reinterpret_cast<const void*>(&UnwindCaller)),
                        Address(reinterpret_cast<const void*>(&CallAsmDeterminant))};
  const char* const names[] = {"AsmDeterminant", "its caller UnwindCaller", "UnwindCaller's caller"};
  std::size_t i = 0;
  while (i < functions.size() && !(functions[i] >= core && functions[i] < core + 256)) ++i;
  if (i == functions.size()) return "no frame of AsmDeterminantCore on the walk";
  const Code coreStart = functions[i];
  for (int level = 0; level < levels; ++level, ++i)
    if (i == functions.size() || functions[i] != coreStart) return "a level of AsmDeterminantCore missing";
  for (int k = 0; k < 3; ++k, ++i)
    if (i == functions.size() || functions[i] != chain[k]) return QByteArray("the walk does not reach ") + names[k];
  return {};
}

QByteArray kernelUnwind::RegisterFault(const Walk& walk) {
  if (!walk.callerSeen) return "UnwindCaller's frame not on the walk";
  QByteArray fault;
  for (int i = 0; i < kKept; ++i)
    if (walk.registers[i] != kPatterns[i])
      fault += QByteArray(" ") + kKeptNames[i] + " = 0x" + QByteArray::number(qulonglong(walk.registers[i]), 16);
  return fault.isEmpty() ? fault : "registers not restored:" + fault;
}

const std::vector<float>& kernelUnwind::Matrix() {
  static const std::vector<float> matrix = {2, 1, 0, 0, 3, 1,  //
                                    1, 3, 1, 0, 0, 2,  //
                                    0, 1, 4, 1, 0, 0,  //
                                    0, 0, 1, 5, 1, 0,  //
                                    4, 0, 0, 1, 6, 1,  //
                                    1, 2, 0, 0, 1, 7};
  return matrix;
}

kernelUnwind::FailedCall kernelUnwind::FailingCall(int request) {
  runTimeWalk = Walk{};
#if defined(_WIN64)
  systemWalk = Walk{};
#endif
  const platform::HeapMark mark = platform::HeapCurrentMark();
  const platform::HeapFailureHandler outer = platform::SetHeapFailureHandler(WalkAndThrow);
  platform::FailHeapRequest(request);
  float determinant = 0;
  FailedCall call;
  call.thrown = CallAsmDeterminant(Matrix().data(), 6, &determinant);
  platform::FailHeapRequest(0);
  platform::SetHeapFailureHandler(outer);
  platform::HeapReleaseSince(mark);
  call.runTime = runTimeWalk;
#if defined(_WIN64)
  call.system = systemWalk;
#endif
  return call;
}

