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

inline void LoadControlWords(std::uint32_t mxcsr, std::uint16_t x87Control) {
  asm volatile("fldcw %0\n\tldmxcsr %1" : : "m"(x87Control), "m"(mxcsr));
}

// Clears the x87 exception flags: one left pending traps at the next waiting
// x87 instruction once its exception is unmasked.
inline void ClearX87Exceptions() { asm volatile("fnclex"); }

// A process's default environment: round to nearest, every exception masked,
// x87 extended precision. The low six MXCSR bits are sticky flags.
inline constexpr std::uint32_t kDefaultMxcsr = 0x1F80;
inline constexpr std::uint32_t kMxcsrFlags = 0x3F;
inline constexpr std::uint16_t kDefaultX87Control = 0x037F;
// The same, rounding toward zero.
inline constexpr std::uint32_t kTowardZeroMxcsr = 0x7F80;
inline constexpr std::uint16_t kTowardZeroX87Control = 0x0F7F;

// Inside the trap guard: round to nearest with the overflow, invalid-operation
// and division-by-zero traps unmasked; the x87 word keeps extended precision.
inline constexpr std::uint32_t kTrapMxcsr = 0x1900;
inline constexpr std::uint16_t kTrapX87Control = 0x1332;

// An x87 control word without its reserved bit 6, which reads back as 1
// whatever was loaded: 0x1332 loaded reads 0x1372.
inline constexpr std::uint16_t X87Fields(std::uint16_t control) { return control & ~0x0040; }

}  // namespace fpuState
