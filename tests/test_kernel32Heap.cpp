// Windows: the blocks the program's HeapAlloc gives are kernel32's process
// heap's, of the size asked for, and go back to it; the record beside it
// counts them as live until then, and also across a grown record. A free
// that fails (FailHeapFree) leaves the block allocated and recorded, and the
// release after a mark leaves such a block for the next one.
#include <QtTest>

#include <vector>

#include "platform/heapTracking.h"
#include "platform/win32.h"

// kernel32's own questions about a block, declared as <windows.h> does; this
// file includes platform/win32.h, whose heap names are the record's.
extern "C" {
__declspec(dllimport) SIZE_T WINAPI HeapSize(HANDLE heap, DWORD flags, const void* block);
__declspec(dllimport) BOOL WINAPI HeapValidate(HANDLE heap, DWORD flags, const void* block);
__declspec(dllimport) DWORD WINAPI GetLastError(void);
}

namespace {

constexpr DWORD kErrorInvalidParameter = 87;  // ERROR_INVALID_PARAMETER

// A block kernel32 still holds, of the size it was taken with.
bool StillAllocated(void* block, SIZE_T bytes) {
  return HeapValidate(GetProcessHeap(), 0, block) && HeapSize(GetProcessHeap(), 0, block) == bytes;
}

}  // namespace

class TestKernel32Heap : public QObject {
  Q_OBJECT

 private slots:
  // Each test starts afresh: what a failing one left goes back.
  void init() { mark_ = platform::HeapCurrentMark(); }
  void cleanup() {
    platform::FailHeapFree(0);
    platform::HeapReleaseSince(mark_);
  }

  void blocksAreKernel32s_data() {
    QTest::addColumn<int>("bytes");
    for (int bytes : {0, 4, 36, 64, 16 * 16 * 4, 1 << 20}) QTest::addRow("%d bytes", bytes) << bytes;
  }
  void blocksAreKernel32s() {
    QFETCH(int, bytes);
    HANDLE heap = GetProcessHeap();
    void* block = HeapAlloc(heap, 0, bytes);
    QVERIFY(block);
    QVERIFY(HeapValidate(heap, 0, block));
    QCOMPARE(HeapSize(heap, 0, block), SIZE_T(bytes));
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(1));
    QCOMPARE(HeapFree(heap, 0, block), 1);
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));
  }

  void recordGrowsPastItsFirstRoom() {
    // More live blocks than the record first has room for (64): each stays
    // kernel32's and recorded, and a mark releases those after it.
    HANDLE heap = GetProcessHeap();
    std::vector<void*> older;
    for (int i = 0; i < 100; ++i) older.push_back(HeapAlloc(heap, 0, 32));
    const platform::HeapMark mark = platform::HeapCurrentMark();
    for (int i = 0; i < 200; ++i) HeapAlloc(heap, 0, 48);
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(300));
    platform::HeapReleaseSince(mark);
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(100));
    for (void* block : older) {
      QCOMPARE(HeapSize(heap, 0, block), SIZE_T(32));
      QCOMPARE(HeapFree(heap, 0, block), 1);  // first taken, first freed
    }
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));
  }

  // Blocks of 48, 64 and 80 bytes; the free of one fails, and it stays
  // kernel32's and recorded; freed again, it goes.
  void failedFreeKeepsTheBlock_data() {
    QTest::addColumn<int>("failing");
    QTest::newRow("the top block") << 2;
    QTest::newRow("below the top block") << 1;
    QTest::newRow("the bottom block") << 0;
  }
  void failedFreeKeepsTheBlock() {
    QFETCH(int, failing);
    HANDLE heap = GetProcessHeap();
    const SIZE_T sizes[] = {48, 64, 80};
    void* blocks[3];
    for (int i = 0; i < 3; ++i) blocks[i] = HeapAlloc(heap, 0, sizes[i]);
    platform::FailHeapFree(1);
    QCOMPARE(HeapFree(heap, 0, blocks[failing]), 0);
    QCOMPARE(GetLastError(), kErrorInvalidParameter);
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(3));
    QVERIFY(StillAllocated(blocks[failing], sizes[failing]));
    QCOMPARE(HeapFree(heap, 0, blocks[failing]), 1);
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(2));
    for (int i = 2; i >= 0; --i)
      if (i != failing) QCOMPARE(HeapFree(heap, 0, blocks[i]), 1);
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));
  }

  // A block before the mark and three after it; the release's free of one of
  // those (newest first) fails: that one stays kernel32's and recorded, the
  // others go, and the next release after the mark frees it.
  void releaseKeepsABlockItCannotFree_data() {
    QTest::addColumn<int>("failingFree");
    QTest::newRow("the newest block's") << 1;
    QTest::newRow("the middle block's") << 2;
    QTest::newRow("the oldest block's after the mark") << 3;
  }
  void releaseKeepsABlockItCannotFree() {
    QFETCH(int, failingFree);
    HANDLE heap = GetProcessHeap();
    void* older = HeapAlloc(heap, 0, 32);
    const platform::HeapMark mark = platform::HeapCurrentMark();
    const SIZE_T sizes[] = {48, 64, 80};
    void* newer[3];
    for (int i = 0; i < 3; ++i) newer[i] = HeapAlloc(heap, 0, sizes[i]);
    const int refused = 3 - failingFree;
    platform::FailHeapFree(std::uint64_t(failingFree));
    platform::HeapReleaseSince(mark);
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(2));
    QVERIFY(StillAllocated(newer[refused], sizes[refused]));
    platform::HeapReleaseSince(mark);
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(1));
    QVERIFY(StillAllocated(older, 32));
    QCOMPARE(HeapFree(heap, 0, older), 1);
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));
  }

 private:
  platform::HeapMark mark_ = 0;
};

QTEST_APPLESS_MAIN(TestKernel32Heap)
#include "test_kernel32Heap.moc"
