// The process's resident memory, for soak tests.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#include <windows.h>
#include <psapi.h>
#else
#include <malloc.h>
#include <unistd.h>

#include <fstream>
#endif

namespace processMemory {

// Resident set size in bytes (the working set on Windows, /proc/self/statm
// elsewhere), 0 if unreadable.
inline std::int64_t ResidentBytes() {
#if defined(_WIN32)
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<std::int64_t>(counters.WorkingSetSize);
#else
  std::ifstream statm("/proc/self/statm");
  std::int64_t totalPages = 0, residentPages = 0;
  if (!(statm >> totalPages >> residentPages)) return 0;
  return residentPages * sysconf(_SC_PAGESIZE);
#endif
}

// Makes the allocator's choice between its heap and mappings of its own the
// same in every process: glibc otherwise raises its mapping threshold
// whenever a mapped block is freed, and then large arrays land in the heap,
// where all of a block is resident, or in mappings, where only its touched
// pages are, so the same allocations cost different amounts of resident
// memory in two processes. The Windows heap has no such threshold to fix.
inline void FixAllocatorThresholds() {
#if !defined(_WIN32)
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace processMemory
