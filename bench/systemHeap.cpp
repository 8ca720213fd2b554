// Kernel32's heap entries, from <windows.h>'s declarations: the addresses the
// loader put into the program's import table.
#include "bench/systemHeap.h"

#include <windows.h>

#include <type_traits>

namespace systemHeap {

// The entries' types are <windows.h>'s: a mismatch in a parameter or the
// calling convention would call kernel32 wrongly.
static_assert(std::is_same_v<decltype(&::GetProcessHeap), decltype(Entries::getProcessHeap)>);
static_assert(std::is_same_v<decltype(&::HeapAlloc), decltype(Entries::heapAlloc)>);
static_assert(std::is_same_v<decltype(&::HeapFree), decltype(Entries::heapFree)>);

extern const Entries kKernel32{&::GetProcessHeap, &::HeapAlloc, &::HeapFree};

}  // namespace systemHeap
