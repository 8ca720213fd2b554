// zelvik-check-wrongRoutine, a test build of zelvik-check: its vector
// routine gives the program's result with the lowest bit flipped at order 5,
// so the check of the recorded results must fail and the program exit with
// a non-zero status (tests/check.cmake).
#include "check/checks.h"
#include "kernels/asmDeterminant.h"
#include "mainUnit/calcDeterminant.h"

#include <cstdint>
#include <cstring>

namespace {

ZELVIK_ASMCALL float WrongAtOrder5(const float* matrix, std::size_t count) {
  const float right = AsmDeterminant(matrix, count);
  if (count != 5) return right;
  std::uint32_t bits;
  std::memcpy(&bits, &right, 4);
  bits ^= 1;
  float wrong;
  std::memcpy(&wrong, &bits, 4);
  return wrong;
}

}  // namespace

int main(int argc, char** argv) {
  return zelvikCheck::RunChecks({&WrongAtOrder5, &compiledKernel::CalcDeterminant}, argc, argv);
}
