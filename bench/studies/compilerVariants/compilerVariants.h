// The compiled kernel as other compilers and flags build it: the same source
// (mainUnit/calcDeterminant.cpp), one object per variant
// (bench/studies/compilerVariants/compilerVariants.cmake), for the bench to time beside the shipped
// build and the SSE routine.
#pragma once

#include <cstddef>
#include <string>

struct CompilerVariant {
  const char* name;     // "clang16-O3-v3": compiler, optimisation, instruction set
  const char* command;  // the compiler and its flags
  // The variant's CalcDeterminant; null when its compiler was not found.
  float (*determinant)(const float* matrix, int n);
  const char* missing;  // why it was not built, or null
  bool needsX8664V3;    // built with -march=x86-64-v3
};

// Every variant, built or not, in the bench's order.
extern const CompilerVariant kCompilerVariants[];
extern const std::size_t kCompilerVariantCount;

// Empty when the variant can run here: built, and this CPU has its
// instruction set; otherwise why not, in words.
std::string VariantUnavailable(const CompilerVariant& variant);

// Empty when the variant gives the shipped kernel's bits on the bench's
// GO-run matrices of orders 0 to 11 and on the tests' recorded matrices of
// this program up to order 11; otherwise the first difference, in words.
// Only for a variant that can run here.
std::string VariantDifference(const CompilerVariant& variant);
