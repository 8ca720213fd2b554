// The hand-written SSE determinant (kernels/asmDeterminant-*.asm).
//
// matrix: count*count float32 values, row-major, any 4-byte alignment.
// count:  the order as an unsigned machine word; callers widen a signed order
//         with sign extension, so a negative order must never reach it.
// Returns the determinant by the same method as TForm1::CalcDeterminant.
#pragma once

#include <cstddef>

// ZELVIK_ASMCALL is the convention of the public entry; ZELVIK_ASMCORECALL
// that of the core, which on 32-bit x86 returns its float in xmm0, not on the
// x87 stack (callers must be compiled with SSE enabled).
#if defined(__x86_64__) && !defined(_WIN32)
#define ZELVIK_ASMCALL __attribute__((ms_abi))  // written for the Windows x64 convention
#define ZELVIK_ASMCORECALL ZELVIK_ASMCALL
#elif defined(__i386__)
#define ZELVIK_ASMCALL __attribute__((cdecl))
#define ZELVIK_ASMCORECALL __attribute__((cdecl, sseregparm))
#else
#define ZELVIK_ASMCALL
#define ZELVIK_ASMCORECALL
#endif

extern "C" {
// Public entry: keeps every register the calling convention asks it to keep.
ZELVIK_ASMCALL float AsmDeterminant(const float* matrix, std::size_t count);
// The recursive core: on x86-64 it overwrites xmm6-xmm10 (the entry saves
// them), which a compiled caller expects kept, so callers other than the
// entry and itself are tests, through verify/checkedCall.h.
ZELVIK_ASMCORECALL float AsmDeterminantCore(const float* matrix, std::size_t count);
}

// A signed order as the routines take it: widened with sign extension.
inline std::size_t AsmCount(int n) { return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(n)); }
