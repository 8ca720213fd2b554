// The compiled kernel: the order of its float operations, its edge orders and
// its use of the process heap.
#include <QtTest>

#include "mainUnit/calcDeterminant.h"
#include "platform/heapTracking.h"
#include "platform/target.h"
#include "tests/guardedPages.h"
#include "tests/testMatrices.h"
#include "tests/testSeed.h"

using compiledKernel::CalcDeterminant;
using namespace testMatrices;

namespace {

// The kernel's evaluation type: float on x86-64, x87 extended on 32-bit x86,
// where the models below round to float32 only where the kernel does.
using Real = zelvik::SingleEval;

// The order-4 method as data: six products Xk*Yk of complementary 2x2 minors,
// each minor p*q - r*s given by element indices, added left to right.
struct Minor2 {
  int p, q, r, s;
};
constexpr Minor2 kX[6] = {{2, 7, 3, 6}, {3, 5, 1, 7}, {2, 5, 1, 6},
                          {0, 7, 3, 4}, {0, 6, 2, 4}, {0, 5, 1, 4}};
constexpr Minor2 kY[6] = {{8, 13, 9, 12}, {8, 14, 10, 12}, {11, 12, 8, 15},
                          {9, 14, 10, 13}, {11, 13, 9, 15}, {10, 15, 11, 14}};

float TableOrder4(const float* a) {
  auto minor = [a](Minor2 m) { return Real(a[m.p]) * a[m.q] - Real(a[m.r]) * a[m.s]; };
  Real sum = minor(kX[0]) * minor(kY[0]);
  for (int k = 1; k < 6; ++k) sum = sum + minor(kX[k]) * minor(kY[k]);
  return static_cast<float>(sum);
}

float LeftToRightOrder3(const float* a) {
  const Real t0 = a[0] * (Real(a[4]) * a[8] - Real(a[5]) * a[7]);
  const Real t1 = a[1] * (Real(a[3]) * a[8] - Real(a[5]) * a[6]);
  const Real t2 = a[2] * (Real(a[3]) * a[7] - Real(a[4]) * a[6]);
  return static_cast<float>((t0 - t1) + t2);
}

std::uint64_t AllocationsOfExpansion(int n) { return n <= 4 ? 0 : 1 + n * AllocationsOfExpansion(n - 1); }

}  // namespace

class TestCalcDeterminant : public QObject {
  Q_OBJECT

 private slots:
  void fixedFormulasFollowTheirOrderOfOperations() {
    testSeed::SeedReport seeds;
    for (std::uint32_t i = 1; i <= 2000; ++i) {
      const std::uint32_t seed = seeds(i);
      const auto m4 = WideRange(4, seed);
      QCOMPARE(Bits(CalcDeterminant(m4.data(), 4)), Bits(TableOrder4(m4.data())));
      const auto m3 = WideRange(3, seed);
      QCOMPARE(Bits(CalcDeterminant(m3.data(), 3)), Bits(LeftToRightOrder3(m3.data())));
      const auto m2 = WideRange(2, seed);
      QCOMPARE(Bits(CalcDeterminant(m2.data(), 2)),
               Bits(static_cast<float>(Real(m2[0]) * m2[3] - Real(m2[1]) * m2[2])));
    }
  }

  void expansionSumsSignedCofactors() {
    // sum := x*(sign*a0c) + sum over the columns, with the kernel's own minors.
    testSeed::SeedReport seeds;
    for (std::uint32_t i = 1; i <= 50; ++i) {
      const auto a = WideRange(5, seeds(i));
      float sum = 0.0f, sign = 1.0f;
      for (int col = 0; col < 5; ++col) {
        std::vector<float> minor;
        for (int row = 1; row < 5; ++row)
          for (int k = 0; k < 5; ++k)
            if (k != col) minor.push_back(a[row * 5 + k]);
        sum = static_cast<float>(Real(TableOrder4(minor.data())) * (Real(sign) * a[col]) + sum);
        sign = static_cast<float>(Real(sign) * -1.0f);
      }
      QCOMPARE(Bits(CalcDeterminant(a.data(), 5)), Bits(sum));
    }
  }

  void exactOnSmallIntegers() {
    testSeed::SeedReport seeds;
    for (int n = 2; n <= 6; ++n)
      for (std::uint32_t i = 1; i <= 40; ++i) {
        const auto a = SmallIntegers(n, seeds(i));
        QCOMPARE(double(CalcDeterminant(a.data(), n)), double(ExactDeterminant(a, n)));
      }
  }

  void ordersBelowTwoGiveZero_data() {
    QTest::addColumn<int>("n");
    QTest::newRow("order 1") << 1;
    QTest::newRow("order 0") << 0;
    QTest::newRow("order -1") << -1;
    QTest::newRow("order -7") << -7;
  }
  void ordersBelowTwoGiveZero() {
    QFETCH(int, n);
    const float a00 = 42.5f;
    // Orders 0 and below read no element: the matrix sits after a guard page.
    GuardedBuffer nothing(nullptr, 0, GuardedBuffer::Side::EndsAtGuard);
    const float* matrix = n == 1 ? &a00 : nothing.data();
    const float det = CalcDeterminant(matrix, n);
    QCOMPARE(Bits(det), Bits(0.0f));
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));
  }

  void identityAndRowSwaps() {
    const auto identity = Identity(5);
    QCOMPARE(CalcDeterminant(identity.data(), 5), 1.0f);
    testSeed::SeedReport seeds;
    for (int n = 4; n <= 6; ++n) {
      auto a = SmallIntegers(n, seeds(7u + n));
      const float det = CalcDeterminant(a.data(), n);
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
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));
  }
};

QTEST_APPLESS_MAIN(TestCalcDeterminant)
#include "test_calcDeterminant.moc"
