// Included before mainUnit/calcDeterminant.cpp when the bench compiles that
// file once more as the compiled kernel with its blocks from the bench's
// bare heap (bench/CMakeLists.txt, bench/bareHeap.h): the kernel's three
// heap calls go to the bare heap's functions, every other line is the
// shipped source. platform/win32.h is read first, so that the names below
// rename the kernel's calls and not the declarations.
#pragma once

#include "bench/bareHeap.h"
#include "platform/win32.h"

#define GetProcessHeap BareGetProcessHeap
#define HeapAlloc BareHeapAlloc
#define HeapFree BareHeapFree
