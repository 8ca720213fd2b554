// The process's resident memory, for soak tests.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <fstream>

namespace processMemory {

// Resident set size in bytes (from /proc/self/statm), 0 if unreadable.
inline std::int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t totalPages = 0, residentPages = 0;
  if (!(statm >> totalPages >> residentPages)) return 0;
  return residentPages * sysconf(_SC_PAGESIZE);
}

}  // namespace processMemory
