// Both kernels read their matrix and nothing around it: with the matrix
// ending exactly at an inaccessible page, or starting right after one, every
// order gives the result of an ordinary buffer, without touching the page.
// The vector kernel is called through the checked call.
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
    QVERIFY2(guarded.Faults().isEmpty(), guarded.Faults().constData());
    QVERIFY2(bounded.faults.isEmpty(), bounded.faults.constData());
    QCOMPARE(Bits(bounded.result), Bits(plain.result));
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));
  }

  // The guard itself: a read of the element past either end is named, the
  // process goes on, and the read gets the opened page's zero.
  void guardNamesAReadOutsideTheMatrix_data() {
    QTest::addColumn<GuardedBuffer::Side>("side");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("element");
    QTest::addColumn<QByteArray>("fault");
    const auto ends = GuardedBuffer::Side::EndsAtGuard;
    const auto starts = GuardedBuffer::Side::StartsAfterGuard;
    QTest::newRow("last element") << ends << 9 << 8 << QByteArray();
    QTest::newRow("one past the end") << ends << 9 << 9 << QByteArray("after the matrix: element 9 of 9 (byte 36)");
    QTest::newRow("an empty matrix's first") << ends << 0 << 0 << QByteArray("after the matrix: element 0 of 0 (byte 0)");
    QTest::newRow("first element") << starts << 9 << 0 << QByteArray();
    QTest::newRow("one before the start") << starts << 9 << -1 << QByteArray("before the matrix: element -1 of 9 (byte -4)");
  }
  void guardNamesAReadOutsideTheMatrix() {
    QFETCH(GuardedBuffer::Side, side);
    QFETCH(int, count);
    QFETCH(int, element);
    QFETCH(QByteArray, fault);
    const std::vector<float> ones(std::size_t(count), 1.0f);
    const GuardedBuffer guarded(ones.data(), ones.size(), side);
    const float value = static_cast<const volatile float*>(guarded.data())[element];
    QCOMPARE(value, fault.isEmpty() ? 1.0f : 0.0f);
    QCOMPARE(guarded.Faults(), fault.isEmpty() ? QByteArray() : "touched the guard page " + fault);
  }
};

QTEST_APPLESS_MAIN(TestKernelBounds)
#include "test_kernelBounds.moc"
