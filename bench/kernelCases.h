// The determinant cases: the compiled kernel, which the window calls as
// TForm1::CalcDeterminant ("Compiled/n"), AsmDeterminant ("Asm/n"), the
// floor ("Floor/n") and the floor with 4-byte stores into its order-4 minors
// ("FloorNarrow/n") for orders 2 to maxOrder, each with ns_per_call and,
// from order 4, ns_per_leaf.
#pragma once

void RegisterKernelCases(int maxOrder);
