// The floating-point control words, as tests read them.
#pragma once

#include <cstdint>

namespace fpuState {

inline std::uint32_t Mxcsr() {
  std::uint32_t value;
  asm volatile("stmxcsr %0" : "=m"(value));
  return value;
}

inline std::uint16_t X87Control() {
  std::uint16_t value;
  asm volatile("fnstcw %0" : "=m"(value));
  return value;
}

// A process's default environment: round to nearest, every exception masked,
// x87 extended precision. The low six MXCSR bits are sticky flags.
inline constexpr std::uint32_t kDefaultMxcsr = 0x1F80;
inline constexpr std::uint32_t kMxcsrFlags = 0x3F;
inline constexpr std::uint16_t kDefaultX87Control = 0x037F;

}  // namespace fpuState
