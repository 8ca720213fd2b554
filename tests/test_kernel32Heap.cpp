// Windows: the blocks the program's HeapAlloc gives are kernel32's process
// heap's, of the size asked for, and go back to it; the record beside it
// counts them as live until then, and also across a grown record.
#include <QtTest>

#include <vector>

#include "platform/heapTracking.h"
#include "platform/win32.h"

// kernel32's own questions about a block, declared as <windows.h> does; this
// file includes platform/win32.h, whose heap names are the record's.
extern "C" {
__declspec(dllimport) SIZE_T WINAPI HeapSize(HANDLE heap, DWORD flags, const void* block);
__declspec(dllimport) BOOL WINAPI HeapValidate(HANDLE heap, DWORD flags, const void* block);
}

class TestKernel32Heap : public QObject {
  Q_OBJECT

 private slots:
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
};

QTEST_APPLESS_MAIN(TestKernel32Heap)
#include "test_kernel32Heap.moc"
