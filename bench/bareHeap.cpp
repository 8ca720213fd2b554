#include "bench/bareHeap.h"

#include <cstdint>

namespace {

struct BareHeap {
  unsigned char* top;
};

alignas(16) unsigned char buffer[1 << 20];
BareHeap bare{buffer};

}  // namespace

// noipa: the compiler must not see through the calls, so that they are made
// as the platform heap's are.
extern "C" {
__attribute__((noipa)) HANDLE WINAPI BareGetProcessHeap(void) { return &bare; }

__attribute__((noipa)) LPVOID WINAPI BareHeapAlloc(HANDLE heap, DWORD, SIZE_T bytes) {
  auto* state = static_cast<BareHeap*>(heap);
  unsigned char* block = state->top;
  state->top = block + ((bytes + 15) & ~std::uintptr_t(15));
  return block;
}

__attribute__((noipa)) BOOL WINAPI BareHeapFree(HANDLE heap, DWORD, LPVOID block) {
  static_cast<BareHeap*>(heap)->top = static_cast<unsigned char*>(block);
  return 1;
}
}
