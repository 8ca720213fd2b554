// zelvik-one-call: exactly one call of one determinant routine on the bench's
// GO-run matrix of the order, for counting its instructions under callgrind
// (bench/studies/instructions/instructions.sh).
//
//   zelvik-one-call Compiled|Asm|Floor|Compiled[<variant>] ORDER
//   zelvik-one-call --list      the routines it has, one a line (the
//                               compiled kernel's variants that this CPU
//                               can run among them)
//
// Each routine is called from a function of its own, ZelvikMeasured<routine>
// (the variants all from ZelvikMeasuredVariant), which nothing else calls:
// `valgrind --tool=callgrind --toggle-collect=ZelvikMeasured*` counts the
// call and nothing of the set-up. Prints the routine, the order, the
// determinant and its bits.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/studies/compilerVariants/compilerVariants.h"
#include "bench/floorDeterminant.h"
#include "bench/matrices.h"
#include "kernels/asmDeterminant.h"
#include "mainUnit/calcDeterminant.h"

// noipa: the calls are made as the bench makes them, on a matrix the
// compiler knows nothing of. C names, for the collection pattern.
extern "C" {
__attribute__((noipa)) float ZelvikMeasuredCompiled(const float* matrix, int n) {
  return compiledKernel::CalcDeterminant(matrix, n);
}
__attribute__((noipa)) float ZelvikMeasuredAsm(const float* matrix, int n) {
  // As the window passes it (AsmCount).
  return AsmDeterminant(matrix, AsmCount(n));
}
__attribute__((noipa)) float ZelvikMeasuredFloor(const float* matrix, int n) { return FloorDeterminant(matrix, n); }
__attribute__((noipa)) float ZelvikMeasuredVariant(float (*determinant)(const float*, int), const float* matrix,
                                                   int n) {
  return determinant(matrix, n);
}
}

namespace {

struct Routine {
  const char* name;
  float (*call)(const float*, int);
};

constexpr Routine kRoutines[] = {
    {"Compiled", ZelvikMeasuredCompiled},
    {"Asm", ZelvikMeasuredAsm},
    {"Floor", ZelvikMeasuredFloor},
};

int Usage() {
  std::fprintf(stderr,
               "usage: zelvik-one-call Compiled|Asm|Floor|Compiled[<variant>] ORDER (2 to %d)\n"
               "       zelvik-one-call --list\n",
               kFloorMaxOrder);
  return 2;
}

// The variant named "Compiled[<name>]" that this CPU can run, or null.
const CompilerVariant* VariantNamed(const char* routine) {
  for (std::size_t i = 0; i < kCompilerVariantCount; ++i) {
    const CompilerVariant& variant = kCompilerVariants[i];
    if (std::string("Compiled[") + variant.name + "]" == routine && VariantUnavailable(variant).empty())
      return &variant;
  }
  return nullptr;
}

int List() {
  for (const Routine& routine : kRoutines) std::printf("%s\n", routine.name);
  for (std::size_t i = 0; i < kCompilerVariantCount; ++i)
    if (VariantUnavailable(kCompilerVariants[i]).empty()) std::printf("Compiled[%s]\n", kCompilerVariants[i].name);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) return List();
  if (argc != 3) return Usage();
  const Routine* routine = nullptr;
  for (const Routine& candidate : kRoutines) {
    if (std::strcmp(argv[1], candidate.name) == 0) routine = &candidate;
  }
  const CompilerVariant* variant = routine ? nullptr : VariantNamed(argv[1]);
  char* end = nullptr;
  const long order = std::strtol(argv[2], &end, 10);
  if ((!routine && !variant) || *end != '\0' || order < 2 || order > kFloorMaxOrder) return Usage();

  const int n = static_cast<int>(order);
  const std::vector<float> matrix = benchMatrices::GoRun(n, benchMatrices::kSeed);
  const float determinant = routine ? routine->call(matrix.data(), n)
                                    : ZelvikMeasuredVariant(variant->determinant, matrix.data(), n);
  std::uint32_t bits;
  std::memcpy(&bits, &determinant, sizeof bits);
  std::printf("%s %d %.9g 0x%08x\n", argv[1], n, static_cast<double>(determinant), static_cast<unsigned>(bits));
  return 0;
}
