// The process heap: blocks in any order of frees, small and large, never
// overlapping, aligned, every one returned; and the release of all blocks
// taken after a mark. On Linux the heap is platform/heap.cpp (small blocks
// from its stack, large ones from malloc), on Windows kernel32's through the
// record of live blocks.
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "platform/heapTracking.h"
#include "platform/win32.h"

namespace {

struct Block {
  unsigned char* data;
  std::size_t bytes;
  unsigned char fill;
};

// Takes blocks of the given sizes, each filled with its own byte.
std::vector<Block> Take(const std::vector<std::size_t>& sizes) {
  std::vector<Block> blocks;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    auto* data = static_cast<unsigned char*>(HeapAlloc(GetProcessHeap(), 0, sizes[i]));
    const auto fill = static_cast<unsigned char>(0x11 * (i % 15 + 1));
    std::memset(data, fill, sizes[i]);
    blocks.push_back({data, sizes[i], fill});
  }
  return blocks;
}

bool Intact(const Block& block) {
  return std::all_of(block.data, block.data + block.bytes, [&](unsigned char c) { return c == block.fill; });
}

}  // namespace

class TestPlatformHeap : public QObject {
  Q_OBJECT

 private slots:
  void anyOrderOfFrees_data() {
    QTest::addColumn<int>("order");  // 0 LIFO, 1 FIFO, 2.. shuffled with that seed
    QTest::addColumn<bool>("withLarge");
    for (bool large : {false, true}) {
      const char* kind = large ? "small and large" : "small";
      QTest::addRow("%s, last taken first freed", kind) << 0 << large;
      QTest::addRow("%s, first taken first freed", kind) << 1 << large;
      for (int seed = 2; seed < 6; ++seed) QTest::addRow("%s, shuffled %d", kind, seed) << seed << large;
    }
  }
  void anyOrderOfFrees() {
    QFETCH(int, order);
    QFETCH(bool, withLarge);
    void* first = HeapAlloc(GetProcessHeap(), 0, 64);
    HeapFree(GetProcessHeap(), 0, first);

    std::vector<std::size_t> sizes = {0, 4, 64, 1024, 3, 16 * 16 * 4, 17, 100000};
    if (withLarge) sizes.insert(sizes.begin() + 3, {1 << 20, 300000});
    std::vector<Block> blocks = Take(sizes);
    for (const Block& block : blocks) QCOMPARE(reinterpret_cast<std::uintptr_t>(block.data) % kHeapBlockAlignment, std::uintptr_t(0));
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(blocks.size()));

    std::vector<std::size_t> freeOrder(blocks.size());
    std::iota(freeOrder.begin(), freeOrder.end(), 0);
    if (order == 0) std::reverse(freeOrder.begin(), freeOrder.end());
    if (order >= 2) std::shuffle(freeOrder.begin(), freeOrder.end(), std::mt19937(order));
    for (std::size_t i : freeOrder) {
      for (const Block& block : blocks)
        if (block.data) QVERIFY(Intact(block));  // no block overlaps another
      QCOMPARE(HeapFree(GetProcessHeap(), 0, blocks[i].data), 1);
      blocks[i].data = nullptr;
    }
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));
#if !defined(_WIN32)
    // Everything went back to the stack: the next block is where the first
    // one was.
    void* again = HeapAlloc(GetProcessHeap(), 0, 64);
    QCOMPARE(again, first);
    HeapFree(GetProcessHeap(), 0, again);
#endif
  }

  void releaseSinceFreesOnlyNewerBlocks() {
    const std::vector<Block> older = Take({16, 1 << 20});
    const platform::HeapMark mark = platform::HeapCurrentMark();
    std::vector<Block> newer = Take({64, 0, 2 << 20, 256, 4});
    HeapFree(GetProcessHeap(), 0, newer[1].data);  // out of order, before the release
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(6));
    platform::HeapReleaseSince(mark);
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(2));
    for (const Block& block : older) {
      QVERIFY(Intact(block));
      HeapFree(GetProcessHeap(), 0, block.data);
    }
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));
  }

  void blockTakenAgainAfterTheMarkIsNewer() {
    // A block from before the mark is returned after it, and its place is
    // taken again (on Linux always, on Windows as kernel32 likes): the new
    // block there is newer than the mark.
    const std::vector<Block> older = Take({16});
    const platform::HeapMark mark = platform::HeapCurrentMark();
    QCOMPARE(HeapFree(GetProcessHeap(), 0, older[0].data), 1);
    const std::vector<Block> newer = Take({16});
#if !defined(_WIN32)
    QCOMPARE(newer[0].data, older[0].data);
#endif
    platform::HeapReleaseSince(mark);
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));
  }

  void freesOfNoLiveBlockAreRefused() {
    std::vector<Block> blocks = Take({64, 64, 64});
    HANDLE heap = GetProcessHeap();
    QCOMPARE(HeapFree(heap, 0, nullptr), 0);
    QCOMPARE(HeapFree(heap, 0, blocks[1].data), 1);
    QCOMPARE(HeapFree(heap, 0, blocks[1].data), 0);  // out of order, twice
    QCOMPARE(HeapFree(heap, 0, blocks[2].data), 1);
    QCOMPARE(HeapFree(heap, 0, blocks[2].data), 0);  // the top block, twice: above the top now
    QCOMPARE(HeapFree(heap, 0, blocks[0].data + 16), 0);  // inside a block
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(1));
    QVERIFY(Intact(blocks[0]));
    QCOMPARE(HeapFree(heap, 0, blocks[0].data), 1);
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));
  }

  void zeroBytesStillGiveDistinctBlocks() {
    const std::vector<Block> blocks = Take({0, 0, 0});
    QVERIFY(blocks[0].data && blocks[1].data && blocks[2].data);
    QVERIFY(blocks[0].data != blocks[1].data && blocks[1].data != blocks[2].data);
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) HeapFree(GetProcessHeap(), 0, it->data);
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));
  }
};

QTEST_APPLESS_MAIN(TestPlatformHeap)
#include "test_platformHeap.moc"
