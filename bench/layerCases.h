// The layers under the kernels and around each timed call, one operation per
// case: a platform-heap block taken and returned as a kernel level does it
// ("HeapPair"; "HeapNested8": eight levels deep, freed in reverse;
// "HeapTree8": an order-8 expansion's blocks in the kernels' order), the same
// with the C library's malloc and free ("MallocPair", "MallocNested8",
// "MallocTree8"; glibc's on Linux, msvcrt's on Windows), on Windows with
// kernel32's process heap alone ("Kernel32Pair", "Kernel32Nested8",
// "Kernel32Tree8", bench/systemHeap.h: on Windows the platform heap is the
// program's record of live blocks over it), with the bench's bare heap
// ("BarePair"), one counter reading
// ("QueryPerformanceCounter") and one trap-guard entry and exit around
// nothing ("GuardEntryExit"). Each reports ns_per_call; the block cases also
// ns_per_pair.
//
// And the heap inside an expansion ("HeapInExpansion/n", n = 8 and 10): the
// floor with the platform heap's blocks, with the bare heap's and with blocks
// in its stack frames, called in turn within each iteration. Its counters,
// per block pair and trimmed means over the iterations: heap_ns_per_pair, the
// platform heap's own work (against the bare heap), and calls_ns_per_pair,
// the three calls per level with the bare heap's pointer moves (against
// frame blocks). On Windows the floor with kernel32's blocks too, and two
// counters more: kernel32_ns_per_pair, kernel32's own work (against the
// bare heap), and record_ns_per_pair, what the record adds over kernel32
// (the platform heap's floor against kernel32's).
#pragma once

void RegisterLayerCases();
