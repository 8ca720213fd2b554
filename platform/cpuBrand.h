// The processor's name: its brand string from CPUID (what Linux shows as
// "model name" and Windows as the processor's name), the same on every OS.
#pragma once

#include <cpuid.h>

#include <string>

namespace platform {

// "unknown" where the processor gives none.
inline std::string CpuBrand() {
  unsigned int words[12];
  unsigned int highest = __get_cpuid_max(0x80000000u, nullptr);
  if (highest < 0x80000004u) return "unknown";
  for (unsigned int leaf = 0; leaf < 3; ++leaf) {
    unsigned int* w = words + 4 * leaf;
    __cpuid(0x80000002u + leaf, w[0], w[1], w[2], w[3]);
  }
  std::string name(reinterpret_cast<const char*>(words), sizeof words);
  name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return "unknown";
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

}  // namespace platform
