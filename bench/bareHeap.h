// The least a heap with the platform heap's interface and convention can do
// for the kernels' strictly LIFO blocks: move a pointer up and back down,
// with no header, no check and no bookkeeping. A routine that calls it in
// place of the platform heap runs the same code with the same calls; the
// difference is the platform heap's own work.
#pragma once

#include "platform/win32.h"

extern "C" {
HANDLE WINAPI BareGetProcessHeap(void);
// 16-byte aligned blocks from a 1 MiB buffer; frees must come in LIFO order.
LPVOID WINAPI BareHeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
BOOL WINAPI BareHeapFree(HANDLE heap, DWORD flags, LPVOID block);
}
