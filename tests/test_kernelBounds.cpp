// Both kernels read their matrix and nothing around it: with the matrix
// ending exactly at an inaccessible page, or starting right after one, every
// order gives the result of an ordinary buffer, without a fault. The vector
// kernel is called through the checked call.
#include <QtTest>

#include "platform/heapTracking.h"
#include "tests/guardedPages.h"
#include "tests/kernels.h"
#include "verify/testMatrices.h"
#include "tests/testSeed.h"

using namespace testMatrices;

using namespace testKernels;

Q_DECLARE_METATYPE(GuardedBuffer::Side)

class TestKernelBounds : public QObject {
  Q_OBJECT

 private slots:
  void readsOnlyTheMatrix_data() {
    QTest::addColumn<CheckedKernel>("kernel");
    QTest::addColumn<GuardedBuffer::Side>("side");
    QTest::addColumn<int>("n");
    for (auto [name, kernel] : kBothChecked)
      for (auto [where, side] : {std::pair{"ends at guard", GuardedBuffer::Side::EndsAtGuard},
                                 std::pair{"starts after guard", GuardedBuffer::Side::StartsAfterGuard}})
        for (int n = 0; n <= 9; ++n) QTest::addRow("%s, %s, order %d", name, where, n) << kernel << side << n;
  }
  void readsOnlyTheMatrix() {
    QFETCH(CheckedKernel, kernel);
    QFETCH(GuardedBuffer::Side, side);
    QFETCH(int, n);
    testSeed::SeedReport seeds;
    const auto a = Random(n, seeds(31u + n));
    const GuardedBuffer guarded(a.data(), a.size(), side);
    const Checked plain = kernel(a.data(), n);
    QVERIFY2(plain.faults.isEmpty(), plain.faults.constData());
    const Checked bounded = kernel(guarded.data(), n);
    QVERIFY2(bounded.faults.isEmpty(), bounded.faults.constData());
    QCOMPARE(Bits(bounded.result), Bits(plain.result));
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));
  }
};

QTEST_APPLESS_MAIN(TestKernelBounds)
#include "test_kernelBounds.moc"
