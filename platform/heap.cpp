// The process heap of the kernels on Linux, under the Windows names (on
// Windows it is kernel32's: heapRecord-windows.cpp). Used from one thread only.
//
// The kernels take and return their minor blocks in strict LIFO order, one
// per recursion level, so blocks come from a stack first: a fixed arena in
// which a request moves the top up and a free of the top block moves it back
// down, without a system call or a search. A block freed out of order is
// marked free and taken back when the blocks above it are gone. Requests
// that do not fit the arena go to the C++ allocator (16-byte aligned) and are
// kept in a list.
//
// Every block records the heap's epoch when it was taken. A mark starts a new
// epoch, so the trap guard can free every block taken after its mark: the
// blocks of the kernel levels that a trap unwound. (A running count in every
// block would be one more chain through memory on every request.)
#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/heapHooks.h"
#include "platform/heapTracking.h"
#include "platform/win32.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// The arena's free space, free blocks and each block's slack stay poisoned,
// so that the sanitizer still sees a kernel write past its block.
#define POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define POISON(address, size) ((void)(address), (void)(size))
#define UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace {

constexpr std::size_t kAlignment = 16;  // of every block, as glibc malloc's
constexpr std::size_t RoundUp(std::size_t bytes) { return (bytes + kAlignment - 1) & ~(kAlignment - 1); }

// --- the stack ----------------------------------------------------------
//
// A block at address p has its header in the 16 bytes below p and its data
// up to the next block's header. The header slot at the top (16 bytes below
// where the next block would start) already names the top block as the one
// below: a request writes that slot for its successor, since it knows where
// the successor starts. So the top block is always `HeaderOf(top)->below`.
// At the bottom lies a permanent empty block, which is never free.

// An order-17 expansion holds about 6 KiB of minors at its deepest.
constexpr std::size_t kArenaBytes = 256 * 1024;
// The state of a free block; a live block's state is its epoch.
constexpr std::uint64_t kFree = UINT64_MAX;

// The 64-bit fields are 8-aligned explicitly: 32-bit x86 aligns them to 4 in
// a struct, and the 32-bit fast paths are written for 8.
struct alignas(kAlignment) StackHeader {
  unsigned char* below;              // start of the block under this one
  alignas(8) std::uint64_t state;    // the epoch of the block's request, or kFree
};
static_assert(sizeof(StackHeader) == kAlignment);

struct alignas(kAlignment) Arena {
  StackHeader bottomHeader;  // of the permanent empty block: below it nothing, never free
  StackHeader firstHeader;   // the slot at the top of an empty stack
  unsigned char space[kArenaBytes];

  unsigned char* BottomBlock() { return reinterpret_cast<unsigned char*>(&firstHeader); }
  // The bottom block's address is no constant expression: it is set before
  // every ordinary static initializer (priority 101), so HeapAlloc may be
  // called from any of them.
  Arena() {
    firstHeader.below = BottomBlock();
    POISON(space, kArenaBytes);  // all of it free space
  }
};
Arena arena __attribute__((init_priority(101)));

StackHeader* HeaderOf(unsigned char* block) { return reinterpret_cast<StackHeader*>(block) - 1; }
bool InArena(const void* block) {
  return block >= static_cast<const void*>(arena.space) && block < static_cast<const void*>(arena.space + kArenaBytes);
}

struct Stack {
  unsigned char* top = arena.space;  // where the next block starts
  unsigned char* const end = arena.space + kArenaBytes;

  std::uint32_t freeBlocks = 0;  // blocks on the stack freed out of order

  unsigned char* TopBlock() const { return HeaderOf(top)->below; }
  bool TopBlockIsFree() const { return HeaderOf(TopBlock())->state == kFree; }
  // Takes the top block off the stack.
  void Pop() {
    unsigned char* block = TopBlock();
    if (HeaderOf(block)->state == kFree) --freeBlocks;
    POISON(block, top - block);  // its data and the slot above it
    top = block;
  }
  void PopFreeBlocks() {
    while (freeBlocks != 0 && TopBlockIsFree()) Pop();
  }
};

// --- the list of blocks from the C++ allocator, newest first -----------

struct alignas(kAlignment) ListHeader {
  ListHeader* newer;
  ListHeader* older;
  std::uint64_t epoch;
};
static_assert(sizeof(ListHeader) % kAlignment == 0);

// Requests of fewer bytes may take the fast path: all that fit the arena,
// none while requests are diverted to the slow path (a failure asked for, or
// requests being counted).
constexpr std::size_t kFastBytesBelow = kArenaBytes + 1;

struct HeapState {
  Stack stack;
  alignas(8) std::uint64_t epoch = 0;  // of the requests since the latest mark
  std::size_t fastBytesBelow = kFastBytesBelow;  // or 0
  ListHeader* newest = nullptr;
  std::uint64_t liveOffStack = 0;
};

// GetProcessHeap's handle is its address, as a Windows heap handle is the
// heap's: the fast paths reach the state through their argument, which on
// 32-bit x86 spares them the position-independent code's base register. The
// state has a cache line of its own, which no other data's stores share.
alignas(64) HeapState heap;

using platform::heapHooks::hooks;

// A new block of at most kArenaBytes on top of the stack, if it fits.
inline void* Push(HeapState& state, SIZE_T bytes) {
  Stack& stack = state.stack;
  unsigned char* block = stack.top;
  const std::uintptr_t next = reinterpret_cast<std::uintptr_t>(block) + RoundUp(bytes) + sizeof(StackHeader);
  if (next > reinterpret_cast<std::uintptr_t>(stack.end)) return nullptr;
  StackHeader* slot = HeaderOf(reinterpret_cast<unsigned char*>(next));
  UNPOISON(block, bytes);
  UNPOISON(slot, sizeof(StackHeader));
  stack.top = reinterpret_cast<unsigned char*>(next);
  slot->below = block;
  HeaderOf(block)->state = state.epoch;
  return block;
}

void Unlink(ListHeader* block) {
  if (block->newer) block->newer->older = block->older;
  else heap.newest = block->older;
  if (block->older) block->older->newer = block->newer;
}

void* AllocateOffStack(std::size_t bytes) {
  return ::operator new(bytes, std::align_val_t{kAlignment}, std::nothrow);
}

void FreeOffStack(void* memory) {
  ListHeader* block = static_cast<ListHeader*>(memory) - 1;
  Unlink(block);
  ::operator delete(block, std::align_val_t{kAlignment});
  --heap.liveOffStack;
}

}  // namespace

// The slow paths share the entry points' convention and arguments, so that
// the fast paths pass them on untouched: an ms_abi entry that called a
// System V function would have to save xmm6-xmm15 on every call, fast path
// included; this way only the slow path, which allocates, does. Their names
// are external for the 32-bit fast paths in heapFastPaths-x86.asm, and
// hidden, so the jumps there resolve at link time.
#define SLOW_PATH [[gnu::noinline, gnu::visibility("hidden")]]

extern "C" {

// A request the fast path did not serve: diverted, or it does not fit the
// arena.
SLOW_PATH PLATFORM_REALIGN void* WINAPI HeapAllocSlowPath(HANDLE, DWORD, SIZE_T bytes) {
  const bool fail = hooks.CountRequest();
  if (fail) platform::heapHooks::DivertChanged();
  if (!fail && bytes <= kArenaBytes) {
    if (void* block = Push(heap, bytes)) return block;
  }
  void* raw = !fail && bytes <= SIZE_MAX - sizeof(ListHeader) ? AllocateOffStack(sizeof(ListHeader) + bytes) : nullptr;
  if (!raw) {
    hooks.Fail();
    return nullptr;
  }
  auto* block = new (raw) ListHeader{nullptr, heap.newest, heap.epoch};
  if (heap.newest) heap.newest->newer = block;
  heap.newest = block;
  ++heap.liveOffStack;
  return block + 1;
}

// A free in any other order than the kernels', or any free while a block
// freed out of order is on the stack: the block is found from the top down
// and marked free, and the free blocks on top are taken off the stack.
SLOW_PATH PLATFORM_REALIGN BOOL WINAPI HeapFreeSlowPath(HANDLE, DWORD, LPVOID memory) {
  if (!memory) return 0;
  if (!InArena(memory)) {
    FreeOffStack(memory);
    return 1;
  }
  unsigned char* above = heap.stack.top;  // where the block above the candidate starts
  for (unsigned char* block = heap.stack.TopBlock(); block != arena.BottomBlock(); block = HeaderOf(block)->below) {
    if (block == memory) {
      if (HeaderOf(block)->state == kFree) return 0;  // freed before
      POISON(block, above - block - sizeof(StackHeader));
      HeaderOf(block)->state = kFree;
      ++heap.stack.freeBlocks;
      heap.stack.PopFreeBlocks();
      return 1;
    }
    above = block;
  }
  return 0;  // not a block of this heap
}

HANDLE WINAPI GetProcessHeap(void) { return &heap; }

#if !defined(__i386__)
LPVOID WINAPI HeapAlloc(HANDLE handle, DWORD flags, SIZE_T bytes) {
  HeapState& state = *static_cast<HeapState*>(handle);
  if (bytes < state.fastBytesBelow) {
    if (void* block = Push(state, bytes)) return block;
  }
  return HeapAllocSlowPath(handle, flags, bytes);
}

BOOL WINAPI HeapFree(HANDLE handle, DWORD flags, LPVOID memory) {
  Stack& stack = static_cast<HeapState*>(handle)->stack;
  // The top block, with no free block on the stack: the top moves down to
  // it. (The top block is never null, and never the bottom block, which is
  // not given out.)
  unsigned char* top = stack.TopBlock();
  if (memory == top && stack.freeBlocks == 0) {
    POISON(top, stack.top - top);  // its data and the slot above it
    stack.top = top;
    return 1;
  }
  return HeapFreeSlowPath(handle, flags, memory);
}
#else
// The 32-bit fast paths are heapFastPaths-x86.asm, written against this
// layout.
static_assert(offsetof(HeapState, stack) == 0 && offsetof(Stack, top) == 0 && offsetof(Stack, end) == 4 &&
              offsetof(Stack, freeBlocks) == 8 && offsetof(HeapState, epoch) == 16 &&
              offsetof(HeapState, fastBytesBelow) == 24);
static_assert(offsetof(StackHeader, below) == 0 && offsetof(StackHeader, state) == 8);
#if defined(__SANITIZE_ADDRESS__)
#error "the 32-bit fast paths do not poison the arena for the sanitizer"
#endif
#endif

}  // extern "C"

namespace platform {

std::uint64_t HeapLiveBlocks() {
  std::uint64_t live = heap.liveOffStack;
  for (unsigned char* block = heap.stack.TopBlock(); block != arena.BottomBlock(); block = HeaderOf(block)->below)
    live += HeaderOf(block)->state != kFree;
  return live;
}

HeapMark HeapCurrentMark() { return ++heap.epoch; }

void HeapReleaseSince(HeapMark mark) {
  Stack& stack = heap.stack;
  while (stack.TopBlock() != arena.BottomBlock()) {
    const std::uint64_t state = HeaderOf(stack.TopBlock())->state;
    if (state != kFree && state < mark) break;
    stack.Pop();
  }
  while (heap.newest && heap.newest->epoch >= mark) FreeOffStack(heap.newest + 1);
}

void heapHooks::DivertChanged() { heap.fastBytesBelow = hooks.Divert() ? 0 : kFastBytesBelow; }

}  // namespace platform
