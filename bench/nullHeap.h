// Functions with the heap's interface and convention that do no work: a
// level of the floor that calls them in place of the heap pays for the three
// calls a level makes, and for nothing else.
#pragma once

#include "platform/win32.h"

extern "C" {
// Returns null.
HANDLE WINAPI NullGetProcessHeap(void);
// Returns `heap`, which the caller sets to the block it has already.
LPVOID WINAPI NullHeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
// Returns 1.
BOOL WINAPI NullHeapFree(HANDLE heap, DWORD flags, LPVOID block);
}
