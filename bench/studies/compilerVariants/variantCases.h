// The compiled kernel's variants (bench/studies/compilerVariants/compilerVariants.h) as cases
// "Compiled[<variant>]/n", orders 2 to maxOrder, timed as "Compiled/n" is.
// A variant is timed only when it is built, this CPU can run it and it gives
// the shipped kernel's bits; each variant's status goes to the JSON context
// as compiled_variant/<name> ("timed", "skipped: ..." or "differs: ...")
// beside its command (compiled_variant_command/<name>), the names in order
// under compiled_variants, and every variant not timed is named on stderr.
#pragma once

void RegisterVariantCases(int maxOrder);
