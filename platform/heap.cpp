// The process heap on a POSIX system. Used from one thread only.
//
// The kernels take and return their minor blocks in strict LIFO order, one
// per recursion level, so blocks come from a stack first: a fixed arena in
// which a request moves the top up and a free of the top block moves it back
// down, without a system call or a search. A block freed out of order is
// marked and reclaimed when the blocks above it are gone. Requests that do not
// fit the arena go to malloc and are kept in a list.
//
// Both kinds of block carry an allocation serial, in increasing order on the
// stack and in the list alike, so that the trap guard can free every block
// taken after a mark: the blocks of the kernel levels that a trap unwound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/heapTracking.h"
#include "platform/win32.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// The arena's free space and each block's slack stay poisoned, so that the
// sanitizer still sees a kernel write past its block.
#define POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define POISON(address, size) ((void)(address), (void)(size))
#define UNPOISON(address, size) ((void)(address), (void)(size))
#endif

#if !defined(_WIN32)
namespace {

constexpr std::size_t kAlignment = 16;  // of every block, as malloc's
constexpr std::size_t RoundUp(std::size_t bytes) { return (bytes + kAlignment - 1) & ~(kAlignment - 1); }

// --- the stack ----------------------------------------------------------

// An order-17 expansion holds about 6 KiB of minors at its deepest.
constexpr std::size_t kArenaBytes = 256 * 1024;
constexpr std::uint32_t kNoBlock = UINT32_MAX;

// Precedes each block on the stack.
struct alignas(kAlignment) StackHeader {
  std::uint64_t serial;
  std::uint32_t below;  // offset of the header of the block under this one, or kNoBlock
  std::uint32_t freed;  // freed out of order, reclaimed with the blocks above
};
static_assert(sizeof(StackHeader) == kAlignment);

alignas(kAlignment) unsigned char arena[kArenaBytes];

struct Stack {
  std::size_t top = 0;             // first free byte
  std::uint32_t topBlock = kNoBlock;  // offset of the newest block's header
  bool poisoned = false;

  StackHeader* Header(std::uint32_t offset) { return reinterpret_cast<StackHeader*>(arena + offset); }
  bool Holds(const void* block) const {
    return block >= static_cast<const void*>(arena) && block < static_cast<const void*>(arena + kArenaBytes);
  }
  // Takes the newest block, whose header is at `offset`, off the stack.
  void Pop(std::uint32_t offset) {
    topBlock = Header(offset)->below;
    POISON(arena + offset, top - offset);
    top = offset;
  }
};

// --- the list of blocks from malloc, newest first ---------------------

struct alignas(kAlignment) ListHeader {
  ListHeader* newer;
  ListHeader* older;
  std::uint64_t serial;
};
static_assert(sizeof(ListHeader) % kAlignment == 0);

// The fast path keeps its state small and its chains through memory short:
// the number of allocations is the last serial, and live blocks are counted
// when asked for (by tests), not on every call.
struct HeapState {
  Stack stack;
  std::uint64_t nextSerial = 1;
  ListHeader* newest = nullptr;
  std::uint64_t liveOffStack = 0;
  platform::HeapFailureHandler onFailure = nullptr;
  std::uint64_t requestsUntilFailure = 0;  // 0: no failure asked for
};

HeapState heap;
char heapHandle;  // what GetProcessHeap returns: any non-null address

void Unlink(ListHeader* block) {
  if (block->newer) block->newer->older = block->older;
  else heap.newest = block->older;
  if (block->older) block->older->newer = block->newer;
}

// The slow paths share the entry points' convention: an ms_abi entry that
// called a System V function would have to save xmm6-xmm15 on every call,
// fast path included; this way only the slow path, which calls malloc, does.

// The request that does not fit the stack, or must fail.
[[gnu::noinline]] void* WINAPI AllocateOffStack(SIZE_T bytes, bool failureAskedFor) {
  void* raw = !failureAskedFor && bytes <= SIZE_MAX - sizeof(ListHeader) ? std::malloc(sizeof(ListHeader) + bytes)
                                                                         : nullptr;
  if (!raw) {
    if (heap.onFailure) heap.onFailure();  // does not return
    return nullptr;
  }
  auto* block = new (raw) ListHeader{nullptr, heap.newest, heap.nextSerial++};
  if (heap.newest) heap.newest->newer = block;
  heap.newest = block;
  ++heap.liveOffStack;
  return block + 1;
}

[[gnu::noinline]] void WINAPI FreeOffStack(void* memory) {
  ListHeader* block = static_cast<ListHeader*>(memory) - 1;
  Unlink(block);
  std::free(block);
  --heap.liveOffStack;
}

}  // namespace

extern "C" {

HANDLE WINAPI GetProcessHeap(void) { return &heapHandle; }

LPVOID WINAPI HeapAlloc(HANDLE, DWORD, SIZE_T bytes) {
  const bool failureAskedFor = heap.requestsUntilFailure != 0 && --heap.requestsUntilFailure == 0;
  Stack& stack = heap.stack;
  if (failureAskedFor || bytes > kArenaBytes - sizeof(StackHeader) - stack.top)
    return AllocateOffStack(bytes, failureAskedFor);

  if (!stack.poisoned) {
    POISON(arena, kArenaBytes);
    stack.poisoned = true;
  }
  const auto offset = static_cast<std::uint32_t>(stack.top);
  UNPOISON(arena + offset, sizeof(StackHeader) + bytes);
  auto* header = new (arena + offset) StackHeader{heap.nextSerial++, stack.topBlock, 0};
  stack.topBlock = offset;
  stack.top = offset + sizeof(StackHeader) + RoundUp(bytes);
  return header + 1;
}

BOOL WINAPI HeapFree(HANDLE, DWORD, LPVOID memory) {
  if (!memory) return 0;
  Stack& stack = heap.stack;
  if (!stack.Holds(memory)) {
    FreeOffStack(memory);
    return 1;
  }
  StackHeader* header = static_cast<StackHeader*>(memory) - 1;
  if (header != stack.Header(stack.topBlock)) {
    header->freed = 1;  // reclaimed with the blocks above it
    return 1;
  }
  // The top block, and with it every block under it that was freed earlier.
  // The new top comes from the block's own address, not from memory.
  std::uint32_t offset = static_cast<std::uint32_t>(reinterpret_cast<unsigned char*>(header) - arena);
  for (;;) {
    stack.Pop(offset);
    offset = stack.topBlock;
    if (offset == kNoBlock || !stack.Header(offset)->freed) return 1;
  }
}

}  // extern "C"

namespace platform {

std::uint64_t HeapLiveBlocks() {
  std::uint64_t live = heap.liveOffStack;
  Stack& stack = heap.stack;
  for (std::uint32_t block = stack.topBlock; block != kNoBlock; block = stack.Header(block)->below)
    live += !stack.Header(block)->freed;
  return live;
}

std::uint64_t HeapAllocations() { return heap.nextSerial - 1; }
HeapMark HeapCurrentMark() { return heap.nextSerial; }

void HeapReleaseSince(HeapMark mark) {
  Stack& stack = heap.stack;
  while (stack.topBlock != kNoBlock && stack.Header(stack.topBlock)->serial >= mark) stack.Pop(stack.topBlock);
  while (heap.newest && heap.newest->serial >= mark) FreeOffStack(heap.newest + 1);
}

void FailHeapRequest(std::uint64_t k) { heap.requestsUntilFailure = k; }

HeapFailureHandler SetHeapFailureHandler(HeapFailureHandler handler) {
  HeapFailureHandler previous = heap.onFailure;
  heap.onFailure = handler;
  return previous;
}

}  // namespace platform
#endif
