/*
 * Reads the processor's CPUID words and turns them into facts and a line of text. ReadCpuid alone
 * executes the CPU instructions; DecodeCpuid works only on the words it is given, so the same
 * words give the same CpuInfo on any machine. A word that was not read stays zero, and decoding
 * takes zero as an absent feature or an empty name. ThisCpu chains the two steps, and
 * CpuDescription formats their result.
 */
#include "platform/cpuInfo.h"

#include <cpuid.h>

#include <cstring>

namespace {

constexpr std::uint32_t kLeaf1EcxSse3 = 1u << 0;
constexpr std::uint32_t kLeaf1EcxSsse3 = 1u << 9;
constexpr std::uint32_t kLeaf1EcxSse41 = 1u << 19;
constexpr std::uint32_t kLeaf1EcxSse42 = 1u << 20;
constexpr std::uint32_t kLeaf1EcxOsxsave = 1u << 27;
constexpr std::uint32_t kLeaf1EcxAvx = 1u << 28;
constexpr std::uint32_t kLeaf1EdxSse2 = 1u << 26;
constexpr std::uint32_t kLeaf7EbxAvx2 = 1u << 5;
// XCR0: the OS saves the SSE (xmm) and AVX (upper ymm) state.
constexpr std::uint64_t kXcr0SseAndAvx = 0x6;

// Cuts at the first NUL, then strips spaces at both ends, so "  AB " followed by NULs gives "AB".
// Blank text gives an empty string, which DecodeCpuid replaces with its fallback.
std::string Trimmed(std::string text) {
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

platform::CpuidWords platform::ReadCpuid() {
  CpuidWords words;
  std::uint32_t* w = words.leaf0;
  __cpuid(0, w[0], w[1], w[2], w[3]);
  // Leaves above this one are not asked for: Intel processors answer such a request with the data
  // of the highest basic leaf, which would pass for feature bits.
  const std::uint32_t highest = words.leaf0[0];
  if (highest >= 1) {
    w = words.leaf1;
    __cpuid(1, w[0], w[1], w[2], w[3]);
  }
  if (highest >= 7) {
    w = words.leaf7;
    // Leaf 7 has subleaves chosen by ecx, which plain __cpuid does not set.
    __cpuid_count(7, 0, w[0], w[1], w[2], w[3]);
  }
  if (__get_cpuid_max(0x80000000u, nullptr) >= 0x80000004u)
    for (unsigned leaf = 0; leaf < 3; ++leaf) {
      // Each leaf yields 16 bytes of text, so leaf 2 fills words 8 to 11.
      w = words.brand + 4 * leaf;
      __cpuid(0x80000002u + leaf, w[0], w[1], w[2], w[3]);
    }
  // XGETBV faults unless the OS has set CR4.OSXSAVE, which CPUID mirrors.
  if (words.leaf1[2] & kLeaf1EcxOsxsave) {
    std::uint32_t low, high;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    words.xcr0 = (std::uint64_t(high) << 32) | low;
  }
  return words;
}

platform::CpuInfo platform::DecodeCpuid(const CpuidWords& words) {
  CpuInfo cpu;
  // The vendor string is ebx, edx, ecx.
  char vendor[12];
  std::memcpy(vendor, &words.leaf0[1], 4);
  std::memcpy(vendor + 4, &words.leaf0[3], 4);
  std::memcpy(vendor + 8, &words.leaf0[2], 4);
  cpu.vendor = Trimmed(std::string(vendor, sizeof vendor));
  if (cpu.vendor.empty()) cpu.vendor = "unknown vendor";

  // The signature: stepping 3:0, model 7:4, family 11:8, extended model
  // 19:16, extended family 27:20. The extended family counts only where the
  // family is 15, the extended model only where it is 6 or 15.
  const std::uint32_t signature = words.leaf1[0];
  const unsigned baseFamily = (signature >> 8) & 0xf;
  const unsigned baseModel = (signature >> 4) & 0xf;
  cpu.stepping = signature & 0xf;
  // Signature 0x00A00F11 has base family 15 and extended family 10, hence family 25.
  cpu.family = baseFamily == 15 ? baseFamily + ((signature >> 20) & 0xff) : baseFamily;
  // Signature 0x000906EA has base family 6, extended model 9 and base model 14, hence model 0x9E,
  // 158.
  cpu.model = baseFamily == 6 || baseFamily == 15 ? (((signature >> 16) & 0xf) << 4) + baseModel : baseModel;

  cpu.brand = Trimmed(std::string(reinterpret_cast<const char*>(words.brand), sizeof words.brand));
  if (cpu.brand.empty()) cpu.brand = "unknown";

  const std::uint32_t ecx = words.leaf1[2], edx = words.leaf1[3];
  cpu.sse2 = edx & kLeaf1EdxSse2;
  cpu.sse3 = ecx & kLeaf1EcxSse3;
  cpu.ssse3 = ecx & kLeaf1EcxSsse3;
  cpu.sse41 = ecx & kLeaf1EcxSse41;
  cpu.sse42 = ecx & kLeaf1EcxSse42;
  // Both state bits must be set: an XCR0 of 2 keeps only the SSE state and fails the comparison.
  const bool osKeepsAvx = (ecx & kLeaf1EcxOsxsave) && (words.xcr0 & kXcr0SseAndAvx) == kXcr0SseAndAvx;
  const bool hasAvx = ecx & kLeaf1EcxAvx;
  cpu.avx = hasAvx && osKeepsAvx;
  // AVX2 works on the same ymm registers, so it also depends on the OS check in avx.
  cpu.avx2 = cpu.avx && (words.leaf0[0] >= 7) && (words.leaf7[1] & kLeaf7EbxAvx2);
  cpu.avxWithoutOs = hasAvx && !osKeepsAvx;
  return cpu;
}

std::string platform::CpuDescription(const CpuInfo& cpu) {
  std::string text = cpu.vendor + " family " + std::to_string(cpu.family) + " model " + std::to_string(cpu.model) +
                     " stepping " + std::to_string(cpu.stepping) + ", \"" + cpu.brand + "\",";
  const struct {
    bool has;
    const char* name;
  } features[] = {{cpu.sse2, "SSE2"},    {cpu.sse3, "SSE3"},   {cpu.ssse3, "SSSE3"}, {cpu.sse41, "SSE4.1"},
                  {cpu.sse42, "SSE4.2"}, {cpu.avx, "AVX"},     {cpu.avx2, "AVX2"}};
  bool any = false;
  for (const auto& feature : features)
    if (feature.has) {
      text += std::string(" ") + feature.name;
      any = true;
    }
  if (!any) text += " none of SSE2 to SSE4.2, AVX, AVX2";
  if (cpu.avxWithoutOs) text += " (AVX present but not enabled by the OS)";
  return text;
}

platform::CpuInfo platform::ThisCpu() { return DecodeCpuid(ReadCpuid()); }
