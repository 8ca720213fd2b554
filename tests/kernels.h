// Both kernels behind one signature, for test tables that run on each.
#pragma once

#include <QByteArray>
#include <QMetaType>

#include <cstddef>
#include <utility>

#include "kernels/asmDeterminant.h"
#include "mainUnit/calcDeterminant.h"
#include "verify/checkedCall.h"

namespace testKernels {

using Kernel = float (*)(const float* matrix, int n);

inline float Compiled(const float* a, int n) { return compiledKernel::CalcDeterminant(a, n); }
inline float Vector(const float* a, int n) { return AsmDeterminant(a, static_cast<std::size_t>(n)); }

// Name and kernel of each, for rows of a data table.
inline constexpr std::pair<const char*, Kernel> kBoth[] = {{"compiled", &Compiled}, {"vector", &Vector}};

// A kernel's result and what its call broke of the calling convention
// (empty if nothing): the vector kernel is called through the checked call,
// the compiled one, which the compiler keeps to the convention, directly.
struct Checked {
  float result;
  QByteArray faults;
};
using CheckedKernel = Checked (*)(const float* matrix, int n);

inline Checked CheckedCompiled(const float* a, int n) { return {Compiled(a, n), {}}; }
inline Checked CheckedVector(const float* a, int n) {
  const checkedCall::Record call = checkedCall::Call(&AsmDeterminant, a, static_cast<std::size_t>(n));
  return {call.result, checkedCall::Faults("AsmDeterminant", call, checkedCall::kX87Results,
                                           [](const QByteArray&) { return false; })};
}

inline constexpr std::pair<const char*, CheckedKernel> kBothChecked[] = {{"compiled", &CheckedCompiled},
                                                                         {"vector", &CheckedVector}};

}  // namespace testKernels

Q_DECLARE_METATYPE(testKernels::Kernel)
Q_DECLARE_METATYPE(testKernels::CheckedKernel)
