// The processor as a report names it: the vendor, family, model and stepping
// as numbers, the brand string, and which of the SSE and AVX extensions this
// program could use on it. The same on every OS: all of it comes from CPUID
// (and, for AVX, from XGETBV, which says whether the OS saves the wide
// registers across task switches).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The CPUID words the facts come from, and XCR0 where the OS enables XGETBV.
struct CpuidWords {
  std::uint32_t leaf0[4] = {};             // eax (highest basic leaf), ebx, ecx, edx
  std::uint32_t leaf1[4] = {};             // signature in eax, features in ecx and edx
  std::uint32_t leaf7[4] = {};             // subleaf 0: extended features in ebx
  std::uint32_t brand[12] = {};            // leaves 0x80000002-4, zero where missing
  std::uint64_t xcr0 = 0;                  // XGETBV(0); 0 where OSXSAVE is clear
};

struct CpuInfo {
  std::string vendor;  // "GenuineIntel", "AuthenticAMD", ...
  // The display family and model (the base fields with the extended ones
  // added as Intel and AMD define them) and the stepping.
  unsigned family = 0, model = 0, stepping = 0;
  std::string brand;  // "unknown" where the processor gives none
  bool sse2 = false, sse3 = false, ssse3 = false, sse41 = false, sse42 = false;
  // The processor has them and the OS keeps their registers (OSXSAVE, and
  // XCR0's SSE and AVX state bits).
  bool avx = false, avx2 = false;
  // The processor has AVX but the OS does not enable it.
  bool avxWithoutOs = false;
};

// The words of the processor this runs on.
CpuidWords ReadCpuid();

CpuInfo DecodeCpuid(const CpuidWords& words);

// "AuthenticAMD family 25 model 1 stepping 1, \"AMD EPYC 7763 64-Core
// Processor\", SSE2 SSE3 SSSE3 SSE4.1 SSE4.2 AVX AVX2": the report's line.
std::string CpuDescription(const CpuInfo& cpu);

// The processor this runs on.
CpuInfo ThisCpu();

}  // namespace platform
