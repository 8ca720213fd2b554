// The operating-system services the program uses, under their Windows names,
// with the Windows calling conventions, so that the assembly routines call
// the heap functions exactly as they would on Windows.
//
// On Windows the counters and the tick count are kernel32's own; elsewhere
// platform/ provides them. The process heap is platform/heap.cpp on every
// OS: it keeps the record of blocks that the trap guard needs to return those
// of unwound kernel levels (see heapTracking.h). So this header declares the
// services itself instead of including <windows.h>, whose declarations of
// the heap functions would bind callers to kernel32's; a file that needs
// more of the Windows API includes <windows.h> and not this header.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#if defined(_WIN32)
#define WINAPI
#else
#define WINAPI __attribute__((ms_abi))
#endif
#define PLATFORM_REALIGN
#elif defined(__i386__)
#define WINAPI __attribute__((stdcall))
// For platform/'s own definitions that call compiled code: GCC's code expects
// a 16-byte aligned stack, which a caller in assembly need not keep (Windows
// promises 4 bytes), so the entry realigns. Entries that use no stack go
// without the realigning prologue.
#define PLATFORM_REALIGN __attribute__((force_align_arg_pointer))
#endif

using BOOL = int;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using SIZE_T = std::size_t;
using HANDLE = void*;
using LPVOID = void*;

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  std::int64_t QuadPart;
};

extern "C" {
// Ticks of a monotonic high-resolution counter and its ticks per second.
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// Milliseconds since the system started, wrapping at 2^32.
DWORD WINAPI GetTickCount(void);

// The process heap: blocks of at least the requested size (a block also for
// 0 bytes), 16-byte aligned, returned with HeapFree. Flags must be 0.
HANDLE WINAPI GetProcessHeap(void);
LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
BOOL WINAPI HeapFree(HANDLE heap, DWORD flags, LPVOID block);
}
