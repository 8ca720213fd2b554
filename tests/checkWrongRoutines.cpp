// The test builds of zelvik-check (tests/check.cmake): the same checks given
// a routine that goes wrong in one way each, which the report must name as
// the FAIL of the checks that call it there while every other check still
// reports. ZELVIK_CHECK_ROUTINES names the pair a build is given.
#include <cstdint>
#include <cstring>
#include <exception>

#include "check/checks.h"
#include "kernels/asmDeterminant.h"
#include "mainUnit/calcDeterminant.h"

namespace {

// The vector routine's result with its lowest bit flipped at order 5.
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

// At order 5 the vector routine is handed an address in the never-mapped
// first page, so the routine itself faults reading the matrix.
ZELVIK_ASMCALL float FaultsAtOrder5(const float* matrix, std::size_t count) {
  if (count == 5) matrix = reinterpret_cast<const float*>(std::uintptr_t{64});
  return AsmDeterminant(matrix, count);
}

// The compiled routine never returns at order 11.
float HangsAtOrder11(const float* matrix, int n) {
  volatile bool spinning = n == 11;
  while (spinning) {
  }
  return compiledKernel::CalcDeterminant(matrix, n);
}

// The compiled routine calls std::terminate at order 1.
float TerminatesAtOrder1(const float* matrix, int n) {
  if (n == 1) std::terminate();
  return compiledKernel::CalcDeterminant(matrix, n);
}

// The program's own pair: the build that links a wrong kernel in place of
// the shipped one uses it.
constexpr zelvikCheck::Routines kShipped{&AsmDeterminant, &compiledKernel::CalcDeterminant};
constexpr zelvikCheck::Routines kWrongResult{&WrongAtOrder5, &compiledKernel::CalcDeterminant};
constexpr zelvikCheck::Routines kFaulting{&FaultsAtOrder5, &compiledKernel::CalcDeterminant};
constexpr zelvikCheck::Routines kHanging{&AsmDeterminant, &HangsAtOrder11};
constexpr zelvikCheck::Routines kTerminating{&AsmDeterminant, &TerminatesAtOrder1};

// Shorter than the program's, so that a hang costs the test less; still
// many times what a part takes under Wine on a busy machine.
constexpr std::chrono::seconds kTimeLimit{30};

}  // namespace

int main(int argc, char** argv) { return zelvikCheck::RunChecks(ZELVIK_CHECK_ROUTINES, argc, argv, kTimeLimit); }
