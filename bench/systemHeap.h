// Kernel32's process heap alone, for the Windows bench (this file and
// systemHeap.cpp are built on Windows only). The program's heap functions,
// platform/win32.h's HeapAlloc and HeapFree, keep a record of live blocks
// over it; these entries are kernel32's themselves, so that a case calling
// them times kernel32's heap without the record. This header uses neither
// platform/win32.h nor <windows.h>: each would declare the names the other
// binds.
#pragma once

#include <cstddef>

#if defined(__i386__)
#define SYSTEM_HEAP_API __attribute__((stdcall))
#else
#define SYSTEM_HEAP_API
#endif

namespace systemHeap {

// The C++ types of Windows' DWORD and SIZE_T, so that <windows.h>'s
// declarations convert to the entries below without a cast: a mismatch in a
// parameter or the calling convention fails to compile.
using Dword = unsigned long;
#if defined(__x86_64__)
using SizeT = unsigned long long;
#else
using SizeT = unsigned long;
#endif

// Kernel32's GetProcessHeap, HeapAlloc and HeapFree, in their own calling
// convention (stdcall on 32-bit x86), at the addresses kernel32 exports. A
// call through them is the call a program linked against kernel32 makes: an
// indirect call through a slot that holds the function's address.
struct Entries {
  void*(SYSTEM_HEAP_API* getProcessHeap)();
  void*(SYSTEM_HEAP_API* heapAlloc)(void* heap, Dword flags, SizeT bytes);
  int(SYSTEM_HEAP_API* heapFree)(void* heap, Dword flags, void* block);
};
// Filled in before main, from the import table.
extern const Entries kKernel32;

// Blocks of kernel32's process heap, taken and returned as the bench's other
// block sources are (bench/layerCases.cpp): the heap handle asked once, where
// a kernel level asks for it.
struct Kernel32Heap {
  void* heap = kKernel32.getProcessHeap();
  void* Take(std::size_t bytes) const { return kKernel32.heapAlloc(heap, 0, bytes); }
  void Give(void* block) const { kKernel32.heapFree(heap, 0, block); }
};

}  // namespace systemHeap
