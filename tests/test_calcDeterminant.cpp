// The compiled kernel: its edge orders, row swaps and repeated rows, and its
// use of the process heap. Its bits are held by test_compiledResults and
// test_compiledExtended, its exact small-integer cases by the table over
// both kernels in test_asmDeterminant.
#include <QtTest>

#include "mainUnit/calcDeterminant.h"
#include "platform/heapTracking.h"
#include "tests/guardedPages.h"
#include "verify/testMatrices.h"
#include "tests/testSeed.h"

using compiledKernel::CalcDeterminant;
using namespace testMatrices;

namespace {

// Heap requests expected for one expansion: none up to order 4, above that one block for the level
// plus those of its n minors of order n - 1. Order 5 gives 1 + 5*0 = 1, order 6 gives 1 + 6*1 = 7,
// order 7 gives 1 + 7*7 = 50.
std::uint64_t AllocationsOfExpansion(int n) { return n <= 4 ? 0 : 1 + n * AllocationsOfExpansion(n - 1); }

}  // namespace

class TestCalcDeterminant : public QObject {
  Q_OBJECT

 private slots:
  void ordersBelowTwoGiveZero_data() {
    QTest::addColumn<int>("n");
    QTest::newRow("order 1") << 1;
    QTest::newRow("order 0") << 0;
    QTest::newRow("order -1") << -1;
    QTest::newRow("order -7") << -7;
  }
  void ordersBelowTwoGiveZero() {
    QFETCH(int, n);
    // Nonzero, so a kernel that returned the single element at order 1 would fail.
    const float a00 = 42.5f;
    // Orders 0 and below read no element: the matrix sits after a guard page.
    GuardedBuffer nothing(nullptr, 0, GuardedBuffer::Side::EndsAtGuard);
    const float* matrix = n == 1 ? &a00 : nothing.data();
    const float det = CalcDeterminant(matrix, n);
    QVERIFY2(nothing.Faults().isEmpty(), nothing.Faults().constData());
    // Compared as bits, since -0.0f would pass a comparison of values.
    QCOMPARE(Bits(det), Bits(0.0f));
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));
  }

  void identityAndRowSwaps() {
    const auto identity = Identity(5);
    QCOMPARE(CalcDeterminant(identity.data(), 5), 1.0f);
    testSeed::SeedReport seeds;
    // Order 4 needs no minor block, 5 and 6 expand through minors, so both paths must change sign.
    for (int n = 4; n <= 6; ++n) {
      auto a = SmallIntegers(n, seeds(7u + n));
      const float det = CalcDeterminant(a.data(), n);
      // Exchanges rows 0 and 1.
      for (int c = 0; c < n; ++c) std::swap(a[c], a[n + c]);
      QCOMPARE(CalcDeterminant(a.data(), n), -det);
    }
  }

  void repeatedRowGivesZeroWithinRounding() {
    testSeed::SeedReport seeds;
    for (int n = 3; n <= 7; ++n) {
      auto a = Random(n, seeds(100u + n));
      for (int c = 0; c < n; ++c) a[(n - 1) * n + c] = a[c];
      double scale = 1.0;
      for (int r = 0; r < n; ++r) {
        double norm = 0.0;
        for (int c = 0; c < n; ++c) norm += double(a[r * n + c]) * a[r * n + c];
        // The product of the row lengths bounds the determinant's magnitude (Hadamard), so the
        // tolerance below follows the size of the entries and the order.
        scale *= std::sqrt(norm);
      }
      QVERIFY2(std::fabs(CalcDeterminant(a.data(), n)) <= 1e-5 * scale, qPrintable(QString::number(n)));
    }
  }

  void oneMinorBlockPerLevel_data() {
    QTest::addColumn<int>("n");
    for (int n : {2, 3, 4, 5, 6, 7}) QTest::addRow("order %d", n) << n;
  }
  void oneMinorBlockPerLevel() {
    QFETCH(int, n);
    testSeed::SeedReport seeds;
    const auto a = Random(n, seeds(3));
    const platform::HeapRequestCount count;
    CalcDeterminant(a.data(), n);
    QCOMPARE(count.Requests(), AllocationsOfExpansion(n));
    // Compared with zero rather than an earlier count, so a block left by a preceding test fails
    // here too.
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));
  }
};

QTEST_APPLESS_MAIN(TestCalcDeterminant)
#include "test_calcDeterminant.moc"
