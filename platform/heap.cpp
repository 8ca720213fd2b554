// The process heap on a POSIX system, over malloc. Every live block is kept in
// a list, newest first, so that the trap guard can free the blocks of kernel
// levels that a trap unwound. Used from one thread only.
#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/heapTracking.h"
#include "platform/win32.h"

#if !defined(_WIN32)
namespace {

// Precedes every block; a multiple of 16 bytes keeps the block as aligned as
// malloc's.
struct alignas(16) BlockHeader {
  BlockHeader* newer;
  BlockHeader* older;
  std::uint64_t serial;  // allocation order: newer blocks have larger serials
};
static_assert(sizeof(BlockHeader) % 16 == 0);

struct HeapState {
  BlockHeader* newest = nullptr;
  std::uint64_t nextSerial = 1;
  std::uint64_t live = 0;
  std::uint64_t allocations = 0;
  platform::HeapFailureHandler onFailure = nullptr;
  std::uint64_t requestsUntilFailure = 0;  // 0: no failure asked for
};

HeapState heap;
char heapHandle;  // what GetProcessHeap returns: any non-null address

void Unlink(BlockHeader* block) {
  if (block->newer) block->newer->older = block->older;
  else heap.newest = block->older;
  if (block->older) block->older->newer = block->newer;
  --heap.live;
}

}  // namespace

extern "C" {

HANDLE WINAPI GetProcessHeap(void) { return &heapHandle; }

LPVOID WINAPI HeapAlloc(HANDLE, DWORD, SIZE_T bytes) {
  const bool failureAskedFor = heap.requestsUntilFailure != 0 && --heap.requestsUntilFailure == 0;
  void* raw = !failureAskedFor && bytes <= SIZE_MAX - sizeof(BlockHeader)
                  ? std::malloc(sizeof(BlockHeader) + bytes)
                  : nullptr;
  if (!raw) {
    if (heap.onFailure) heap.onFailure();  // does not return
    return nullptr;
  }
  auto* block = new (raw) BlockHeader{nullptr, heap.newest, heap.nextSerial++};
  if (heap.newest) heap.newest->newer = block;
  heap.newest = block;
  ++heap.live;
  ++heap.allocations;
  return block + 1;
}

BOOL WINAPI HeapFree(HANDLE, DWORD, LPVOID memory) {
  if (!memory) return 0;
  BlockHeader* block = static_cast<BlockHeader*>(memory) - 1;
  Unlink(block);
  std::free(block);
  return 1;
}

}  // extern "C"

namespace platform {

std::uint64_t HeapLiveBlocks() { return heap.live; }
std::uint64_t HeapAllocations() { return heap.allocations; }
HeapMark HeapCurrentMark() { return heap.nextSerial; }

void HeapReleaseSince(HeapMark mark) {
  while (heap.newest && heap.newest->serial >= mark) {
    BlockHeader* block = heap.newest;
    Unlink(block);
    std::free(block);
  }
}

void FailHeapRequest(std::uint64_t k) { heap.requestsUntilFailure = k; }

HeapFailureHandler SetHeapFailureHandler(HeapFailureHandler handler) {
  HeapFailureHandler previous = heap.onFailure;
  heap.onFailure = handler;
  return previous;
}

}  // namespace platform
#endif
