// The pseudo-random generator of the GO run: MT19937 with the standard
// 1812433253 seeding, each draw one tempered 32-bit output scaled to [0, 1).
#pragma once

#include <cstdint>
#include <random>

namespace rtl {

class TRandom {
 public:
  void Seed(std::uint32_t seed) { engine_.seed(seed); }
  // u32 * 2^-32, exact in double.
  double Next() { return static_cast<double>(engine_()) * 0x1p-32; }

 private:
  std::mt19937 engine_;
};

}  // namespace rtl
