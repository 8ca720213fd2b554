// The 32-bit Linux heap's entries (platform/heapFastPaths-x86.asm, and the
// slow paths in heap.cpp they jump to) keep the stdcall convention on every
// path: called through the checked call for stdcall routines
// (verify/checkedCall.h), each keeps ebx, ebp, esi and edi, removes its 12
// bytes of arguments with its return, keeps the control words and writes
// nothing into its caller's stack; and it gives the block or the answer it
// should.
#include <QtTest>

#include <cstring>
#include <vector>

#include "platform/heapTracking.h"
#include "platform/win32.h"
#include "verify/checkedCall.h"

namespace {

enum class Case {
  AllocFast,          // a small block on top of the stack
  AllocCounted,       // requests diverted to the slow path while counted
  AllocFailing,       // the request asked to fail: no block
  AllocBeyondArena,   // a block the arena cannot hold, from the C++ allocator
  FreeTop,            // the top block
  FreeOutOfOrder,     // a block below the top one
  FreeAboveFreeBlock, // the top block, with one freed out of order below it
  FreeUnknown,        // inside a block, not a block: refused
};

}  // namespace

Q_DECLARE_METATYPE(Case)

namespace {

std::uint32_t Word(const void* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); }

// The entries as routines of three dwords, which on 32-bit x86 their
// arguments are.
template <typename Fn>
checkedCall::Stdcall3 AsStdcall3(Fn fn) {
  checkedCall::Stdcall3 routine;
  static_assert(sizeof routine == sizeof fn);
  std::memcpy(&routine, &fn, sizeof routine);
  return routine;
}

checkedCall::StdcallRecord CheckedAlloc(SIZE_T bytes) {
  return checkedCall::CallStdcall(AsStdcall3(&HeapAlloc), Word(GetProcessHeap()), 0,
                                  static_cast<std::uint32_t>(bytes));
}

checkedCall::StdcallRecord CheckedFree(const void* block) {
  return checkedCall::CallStdcall(AsStdcall3(&HeapFree), Word(GetProcessHeap()), 0,
                                  Word(block));
}

void* Take(SIZE_T bytes) { return HeapAlloc(GetProcessHeap(), 0, bytes); }
void Free(void* block) { HeapFree(GetProcessHeap(), 0, block); }

}  // namespace

class TestHeapFastPaths : public QObject {
  Q_OBJECT

 private slots:
  // Each row starts afresh: what a failing row left goes back.
  void init() { mark_ = platform::HeapCurrentMark(); }
  void cleanup() {
    platform::FailHeapRequest(0);
    platform::HeapReleaseSince(mark_);
  }

  void keepTheConvention_data() {
    QTest::addColumn<Case>("what");
    QTest::newRow("HeapAlloc, fast path") << Case::AllocFast;
    QTest::newRow("HeapAlloc, slow path: requests counted") << Case::AllocCounted;
    QTest::newRow("HeapAlloc, slow path: the request asked to fail") << Case::AllocFailing;
    QTest::newRow("HeapAlloc, slow path: beyond the arena") << Case::AllocBeyondArena;
    QTest::newRow("HeapFree, fast path: the top block") << Case::FreeTop;
    QTest::newRow("HeapFree, slow path: below the top block") << Case::FreeOutOfOrder;
    QTest::newRow("HeapFree, slow path: a free block below") << Case::FreeAboveFreeBlock;
    QTest::newRow("HeapFree, slow path: inside a block") << Case::FreeUnknown;
  }
  void keepTheConvention() {
    QFETCH(Case, what);
    const char* routine = what <= Case::AllocBeyondArena ? "HeapAlloc" : "HeapFree";
    std::vector<void*> left;  // the blocks to free afterwards, newest last
    checkedCall::StdcallRecord call{};
    std::uint32_t expected = 1;  // HeapFree's answer
    switch (what) {
      case Case::AllocFast:
        call = CheckedAlloc(64);
        break;
      case Case::AllocCounted: {
        const platform::HeapRequestCount count;
        call = CheckedAlloc(64);
        QCOMPARE(count.Requests(), std::uint64_t(1));
        break;
      }
      case Case::AllocFailing:
        platform::FailHeapRequest(1);
        call = CheckedAlloc(64);
        break;
      case Case::AllocBeyondArena:
        call = CheckedAlloc(1 << 20);
        break;
      case Case::FreeTop:
        call = CheckedFree(Take(64));
        break;
      case Case::FreeOutOfOrder: {
        void* below = Take(64);
        left.push_back(Take(64));
        call = CheckedFree(below);
        break;
      }
      case Case::FreeAboveFreeBlock: {
        void* below = Take(64);
        void* top = Take(64);
        Free(below);
        call = CheckedFree(top);
        break;
      }
      case Case::FreeUnknown: {
        left.push_back(Take(64));
        call = CheckedFree(static_cast<unsigned char*>(left.back()) + 16);
        expected = 0;
        break;
      }
    }
    const QByteArray faults = checkedCall::ConventionFaults(routine, call, [](const QByteArray&) { return false; });
    QVERIFY2(faults.isEmpty(), faults.constData());

    if (what == Case::AllocFailing) {
      QCOMPARE(call.result, 0u);
    } else if (what <= Case::AllocBeyondArena) {
      QVERIFY(call.result != 0);
      QCOMPARE(call.result % kHeapBlockAlignment, 0u);
      left.push_back(reinterpret_cast<void*>(std::uintptr_t(call.result)));
    } else {
      QCOMPARE(call.result, expected);
    }
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(left.size()));
    for (auto it = left.rbegin(); it != left.rend(); ++it) QCOMPARE(HeapFree(GetProcessHeap(), 0, *it), 1);
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));
  }

 private:
  platform::HeapMark mark_ = 0;
};

QTEST_APPLESS_MAIN(TestHeapFastPaths)
#include "test_heapFastPaths.moc"
