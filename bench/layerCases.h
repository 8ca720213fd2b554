// The layers under the kernels and around each timed call, one operation per
// case: a platform-heap block taken and returned as a kernel level does it
// ("HeapPair", and "HeapNested8": eight levels deep, freed in reverse), the
// same with glibc's malloc and free ("MallocPair", "MallocNested8"), one
// counter reading ("QueryPerformanceCounter") and one trap-guard entry and
// exit around nothing ("GuardEntryExit"). Each reports ns_per_call; the
// block cases also ns_per_pair.
#pragma once

void RegisterLayerCases();
