// What differs between the two programs built from this tree, in one place:
// the caption suffix, the program's name, the types in which compiled float expressions are
// evaluated, and whether the program computes on the x87 at all.
#pragma once

namespace zelvik {

#if defined(__x86_64__) || defined(_M_X64)
inline constexpr const char kTargetSuffix[] = " - x64";
inline constexpr const char kProgramName[] = "zelvik-x64";
// x86-64 evaluates float32 and double expressions in SSE registers of their
// own width: every operation rounds to its type.
using SingleEval = float;
using DoubleEval = double;
// Nothing of the program runs on the x87, so the trap guard leaves its
// control word alone (a mode-changing fldcw is slow).
inline constexpr bool kComputesOnX87 = false;
#elif defined(__i386__) || defined(_M_IX86)
inline constexpr const char kTargetSuffix[] = " - x86";
inline constexpr const char kProgramName[] = "zelvik-x86";
// The 32-bit program evaluates on the x87 with 64-bit significands; results
// are rounded to float or double only where they are stored.
using SingleEval = long double;
using DoubleEval = long double;
inline constexpr bool kComputesOnX87 = true;
#else
#error "zelvik builds for x86-64 and 32-bit x86 only"
#endif

}  // namespace zelvik
