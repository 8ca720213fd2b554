// The bench's cases for the split of each kernel's time into parts
// (bench/parts/split.h has the recipes), orders 5 to maxOrder each:
//   "AsmBareHeap/n", "AsmSpaced/n", "AsmPieces/n", "AsmNoLeaf/n",
//   "AsmCallsOnly/n"    the vector routine's variants (asmParts.h)
//   "CompiledBareHeap/n", "CompiledPieces/n", "CompiledNoLeaf/n",
//   "CompiledCallsOnly/n"   the compiled kernel's (korvaneParts.h)
// each with ns_per_call and ns_per_leaf; and, with ns_per_call and
// ns_per_leaf, one call of
//   "Limit"             the order-4 form's arithmetic alone (limit.h), 4096
//                       leaves' worth
//   "AsmLeaves", "CompiledLeaves"   each kernel's order-4 call on 16 minors in
//                       memory, one after another
#pragma once

#include <string>

void RegisterPartCases(int maxOrder);

// Empty when every variant that computes a determinant gives the bits of the
// kernel it is a variant of on the GO-run matrices of orders 5 to 11;
// otherwise the first that does not, in words.
std::string PartCasesCheckFailure();
