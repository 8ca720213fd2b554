// Both kernels behind one signature, for test tables that run on each.
#pragma once

#include <QMetaType>

#include <cstddef>
#include <utility>

#include "kernels/asmDeterminant.h"
#include "mainUnit/calcDeterminant.h"

namespace testKernels {

using Kernel = float (*)(const float* matrix, int n);

inline float Compiled(const float* a, int n) { return compiledKernel::CalcDeterminant(a, n); }
inline float Vector(const float* a, int n) { return AsmDeterminant(a, static_cast<std::size_t>(n)); }

// Name and kernel of each, for rows of a data table.
inline constexpr std::pair<const char*, Kernel> kBoth[] = {{"compiled", &Compiled}, {"vector", &Vector}};

}  // namespace testKernels

Q_DECLARE_METATYPE(testKernels::Kernel)
