// The process heap on Windows: kernel32's own, with a record of the blocks
// taken through it beside it. Used from one thread only.
//
// The kernels call HeapAlloc and HeapFree through the record's entries
// (platform/win32.h and platform/asm/heap.inc bind them); each entry calls
// kernel32's function and notes the block. The kernels take and return their
// blocks in strict LIFO order, at most one per recursion level, so the record
// is a stack of (block, epoch): a request pushes, the free of the
// top block pops. That is what the trap guard needs to return every block of
// the kernel levels a trap unwound (heapTracking.h), at the cost of a few
// instructions a block. A free out of order is found by a search from the
// top down; a free of a block the record does not hold is refused, since
// kernel32 cannot be asked whether a block is live. An entry leaves the
// record only once kernel32's HeapFree has freed its block: a free that
// fails or raises leaves the block recorded, as it is still allocated.
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "platform/heapHooks.h"
#include "platform/heapTracking.h"

namespace {

struct Entry {
  void* block;
  std::uint64_t epoch;  // the record's when the block was taken
};

struct Record {
  Entry* entries = nullptr;
  std::size_t count = 0;
  std::size_t capacity = 0;
  // A mark starts a new epoch, so the blocks taken after it are those of a
  // later epoch (one per request would cost an increment on every request).
  std::uint64_t epoch = 0;
  // Requests take the slow path while a failure is asked for or requests are
  // being counted.
  bool divert = false;
  std::uint64_t freesUntilFailure = 0;  // FailHeapFree's; 0: none asked for
};

Record record;

// Enough for an order-17 expansion and the tests without growing.
constexpr std::size_t kInitialCapacity = 64;

using platform::heapHooks::hooks;

// Room for one more entry; false if none can be had.
bool Grow() {
  const std::size_t capacity = record.capacity ? 2 * record.capacity : kInitialCapacity;
  const SIZE_T bytes = capacity * sizeof(Entry);
  void* entries = record.entries ? HeapReAlloc(GetProcessHeap(), 0, record.entries, bytes)
                                 : HeapAlloc(GetProcessHeap(), 0, bytes);
  if (!entries) return false;
  record.entries = static_cast<Entry*>(entries);
  record.capacity = capacity;
  return true;
}

void Push(void* block) { record.entries[record.count++] = {block, record.epoch}; }

// No block: the failure handler's answer, or a null as kernel32's.
[[gnu::noinline]] void* Failure() {
  hooks.Fail();
  return nullptr;
}

// A request the fast path leaves: counted or failed as asked while requests
// are diverted, or the record full. The record has room before kernel32 is
// asked, so that a block once taken is always noted.
[[gnu::noinline]] void* SlowRequest(HANDLE heap, DWORD flags, SIZE_T bytes) {
  const bool fail = hooks.CountRequest();
  if (fail) platform::heapHooks::DivertChanged();
  if (fail || (record.count == record.capacity && !Grow())) return Failure();
  void* block = HeapAlloc(heap, flags, bytes);
  if (!block) return Failure();
  Push(block);
  return block;
}

// A free while FailHeapFree has one pending, counted: true if it is the one
// to fail.
[[gnu::noinline]] bool FreeAskedToFail() {
  if (--record.freesUntilFailure != 0) return false;
  SetLastError(ERROR_INVALID_PARAMETER);
  return true;
}

// kernel32's HeapFree; a free FailHeapFree asked to fail answers as kernel32
// does a free it refuses: FALSE, the block still allocated.
inline BOOL Kernel32Free(HANDLE heap, DWORD flags, void* block) {
  if (record.freesUntilFailure != 0 && FreeAskedToFail()) return FALSE;
  return HeapFree(heap, flags, block);
}

// Frees the block of entry i, then takes the entry out of the record; a free
// that fails keeps it.
inline BOOL FreeEntry(HANDLE heap, DWORD flags, std::size_t i) {
  if (!Kernel32Free(heap, flags, record.entries[i].block)) return FALSE;
  if (i + 1 != record.count)
    std::memmove(&record.entries[i], &record.entries[i + 1], (record.count - i - 1) * sizeof(Entry));
  --record.count;
  return TRUE;
}

// A free of another block than the record's top: searched for from the top
// down and freed; refused if it is not there.
[[gnu::noinline]] BOOL FreeOutOfOrder(HANDLE heap, DWORD flags, void* block) {
  for (std::size_t i = record.count; i-- > 0;)
    if (record.entries[i].block == block) return FreeEntry(heap, flags, i);
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

// The entries the kernels call for HeapAlloc and HeapFree, with kernel32's
// convention and arguments.
extern "C" {

LPVOID WINAPI RecordedHeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
  if (record.divert || record.count == record.capacity) return SlowRequest(heap, flags, bytes);
  void* block = HeapAlloc(heap, flags, bytes);
  if (!block) return Failure();
  Push(block);
  return block;
}

BOOL WINAPI RecordedHeapFree(HANDLE heap, DWORD flags, LPVOID block) {
  // The top block (never null): the kernels' case.
  if (record.count != 0 && record.entries[record.count - 1].block == block)
    return FreeEntry(heap, flags, record.count - 1);
  return FreeOutOfOrder(heap, flags, block);
}

}  // extern "C"

namespace platform {

std::uint64_t HeapLiveBlocks() { return record.count; }

HeapMark HeapCurrentMark() { return ++record.epoch; }

// The record holds the blocks in the order of their requests, so those taken
// after the mark are the ones on top. They go back to the process heap, the
// one heap the program's callers take blocks from, newest first, each tried
// once. A block kernel32 does not free stays recorded and counted live, so
// the leak shows, and a later release from a mark at or before it, or a free
// of it, tries again: asking again at once would get the same answer.
void HeapReleaseSince(HeapMark mark) {
  for (std::size_t i = record.count; i != 0 && record.entries[i - 1].epoch >= mark;) {
    --i;
    FreeEntry(GetProcessHeap(), 0, i);
  }
}

void FailHeapFree(std::uint64_t k) { record.freesUntilFailure = k; }

void heapHooks::DivertChanged() { record.divert = hooks.Divert(); }

}  // namespace platform
