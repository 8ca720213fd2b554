#include "nullHeap.h"

// noipa: the compiler must not see through the calls and drop them.
extern "C" {
__attribute__((noipa)) HANDLE WINAPI NullGetProcessHeap(void) { return nullptr; }
__attribute__((noipa)) LPVOID WINAPI NullHeapAlloc(HANDLE heap, DWORD, SIZE_T) { return heap; }
__attribute__((noipa)) BOOL WINAPI NullHeapFree(HANDLE, DWORD, LPVOID) { return 1; }
}
