// What differs between the two programs built from this tree, in one place:
// the caption suffix, the program's name and the types in which compiled float expressions are
// evaluated.
#pragma once

namespace zelvik {

#if defined(__x86_64__) || defined(_M_X64)
inline constexpr const char kTargetSuffix[] = " - x64";
inline constexpr const char kProgramName[] = "zelvik-x64";
// x86-64 evaluates float32 and double expressions in SSE registers of their
// own width: every operation rounds to its type.
using SingleEval = float;
using DoubleEval = double;
#elif defined(__i386__) || defined(_M_IX86)
inline constexpr const char kTargetSuffix[] = " - x86";
inline constexpr const char kProgramName[] = "zelvik-x86";
// The 32-bit program evaluates on the x87 with 64-bit significands; results
// are rounded to float or double only where they are stored.
using SingleEval = long double;
using DoubleEval = long double;
#else
#error "zelvik builds for x86-64 and 32-bit x86 only"
#endif

}  // namespace zelvik
