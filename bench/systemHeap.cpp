// Kernel32's heap entries, as kernel32 exports them. They are asked of
// kernel32 by name, not taken from <windows.h>'s declarations: while the
// program defines functions of the same names (platform/win32.h, which this
// file does not include), the linker binds those declarations' imports to
// the program's own.
#include "bench/systemHeap.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace systemHeap {

// The entries' types are <windows.h>'s: a mismatch in a parameter or the
// calling convention would call kernel32 wrongly.
static_assert(std::is_same_v<decltype(&::GetProcessHeap), decltype(Entries::getProcessHeap)>);
static_assert(std::is_same_v<decltype(&::HeapAlloc), decltype(Entries::heapAlloc)>);
static_assert(std::is_same_v<decltype(&::HeapFree), decltype(Entries::heapFree)>);

namespace {

template <class Entry>
Entry Kernel32Export(const char* name) {
  const FARPROC address = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name);
  if (!address) {
    std::fprintf(stderr, "zelvik-bench: kernel32.dll exports no %s\n", name);
    std::abort();
  }
  // By way of void*: FARPROC's own type says nothing of the function's.
  return reinterpret_cast<Entry>(reinterpret_cast<void*>(address));
}

}  // namespace

extern const Entries kKernel32{Kernel32Export<decltype(Entries::getProcessHeap)>("GetProcessHeap"),
                               Kernel32Export<decltype(Entries::heapAlloc)>("HeapAlloc"),
                               Kernel32Export<decltype(Entries::heapFree)>("HeapFree")};

}  // namespace systemHeap
