// The operating-system services the program uses, under their Windows names,
// with the Windows calling conventions, so that the assembly routines call
// the heap functions exactly as they would on Windows.
//
// On Windows they are kernel32's own, except that HeapAlloc and HeapFree
// reach kernel32's through the record of live blocks that the trap guard
// needs to return those of unwound kernel levels (heapRecord-windows.cpp,
// heapTracking.h): the declarations below bind the names to the record's
// entries. Elsewhere platform/ provides every service, the process heap in
// heap.cpp with the same bookkeeping. So this header declares the services
// itself instead of including <windows.h>, whose declarations would bind
// the heap's callers to kernel32's directly; a file that needs more of the
// Windows API includes <windows.h> and not this header.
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

// On Windows the symbol of the record's entry `name`, taking `bytes` of
// stdcall arguments on 32-bit x86, for the heap function declared with it.
#if defined(_WIN32) && defined(__i386__)
#define PLATFORM_HEAP_ENTRY(name, bytes) __asm__("_" #name "@" #bytes)
#elif defined(_WIN32)
#define PLATFORM_HEAP_ENTRY(name, bytes) __asm__(#name)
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
// 0 bytes), returned with HeapFree; a free of a block that is not live is
// refused (0). Blocks are aligned to kHeapBlockAlignment. Flags must be 0.
HANDLE WINAPI GetProcessHeap(void);
#if defined(_WIN32)
LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) PLATFORM_HEAP_ENTRY(RecordedHeapAlloc, 12);
BOOL WINAPI HeapFree(HANDLE heap, DWORD flags, LPVOID block) PLATFORM_HEAP_ENTRY(RecordedHeapFree, 12);
#else
LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
BOOL WINAPI HeapFree(HANDLE heap, DWORD flags, LPVOID block);
#endif
}

// kernel32's MEMORY_ALLOCATION_ALIGNMENT on Windows (8 bytes on 32-bit x86),
// heap.cpp's 16 bytes elsewhere.
#if defined(_WIN32) && defined(__i386__)
inline constexpr std::size_t kHeapBlockAlignment = 8;
#else
inline constexpr std::size_t kHeapBlockAlignment = 16;
#endif
