// The compiled kernel against an independent evaluation of its method with
// MPFR, in the rounding of the program it is built into: every operation in
// float32 on x86-64; on 32-bit x86 every intermediate x87 extended, rounded
// to float32 once. The tables hold matrices on which the two roundings give
// different bits, so a kernel that rounded as the other program does fails.
#include <QtTest>

#include <vector>

#include "mainUnit/calcDeterminant.h"
#include "runtime/fpuGuard.h"
#include "tests/roundingModel.h"
#include "verify/testMatrices.h"
#include "tests/testSeed.h"

using namespace testMatrices;
using roundingModel::Format;

namespace {

#if defined(__x86_64__)
constexpr bool kX87Program = false;
#elif defined(__i386__)
constexpr bool kX87Program = true;
#endif
constexpr Format kThisProgram = kX87Program ? Format::X87Extended() : Format::Float32();
constexpr Format kOtherProgram = kX87Program ? Format::Float32() : Format::X87Extended();

// The kernel in the program's floating-point environment, inside the trap
// guard (on 32-bit x86 with the x87 control word 0x1332).
float Kernel(const std::vector<float>& a, int n) {
  float det = 0.0f;
  rtl::Guarded([&] { det = compiledKernel::CalcDeterminant(a.data(), n); });
  return det;
}

// 1 + 2^-23 and 1 - 2^-23: their product 1 - 2^-46 is 1 in float32 and exact
// in extended, so (1+e)(1-e) - 1*1 is 0 with float32 intermediates and
// -2^-46, the exact value, with extended ones.
constexpr float kAbove = 1.0f + 0x1p-23f, kBelow = 1.0f - 0x1p-23f;

// The identity of order n with that 2x2 block at rows and columns
// n-2 and n-1: its determinant is the block's.
std::vector<float> CancellingBlock(int n) {
  std::vector<float> m = Identity(n);
  m[(n - 2) * n + (n - 2)] = kAbove;
  m[(n - 2) * n + (n - 1)] = 1.0f;
  m[(n - 1) * n + (n - 2)] = 1.0f;
  m[(n - 1) * n + (n - 1)] = kBelow;
  return m;
}

}  // namespace

class TestCompiledExtended : public QObject {
  Q_OBJECT

 private slots:
  // The fixed formulas on many matrices, the expansion on fewer; the odd
  // ones of a series have values of wide range, the even ones GO-run values.
  void matchesModelOfItsProgram_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("matrices");
    for (int n : {2, 3, 4}) QTest::addRow("fixed formula, order %d", n) << n << 3000;
    QTest::newRow("expansion, order 5") << 5 << 300;
    QTest::newRow("expansion, order 6") << 6 << 40;
  }
  void matchesModelOfItsProgram() {
    QFETCH(int, n);
    QFETCH(int, matrices);
    int tellingApart = 0;
    testSeed::SeedReport seeds;
    for (std::uint32_t i = 1; i <= std::uint32_t(matrices); ++i) {
      const std::uint32_t seed = seeds(i);
      const auto a = i % 2 ? WideRange(n, seed) : Random(n, seed);
      const float model = roundingModel::Determinant(kThisProgram, a.data(), n);
      QVERIFY2(Bits(Kernel(a, n)) == Bits(model), qPrintable(QStringLiteral("seed %1").arg(seed)));
      if (Bits(model) != Bits(roundingModel::Determinant(kOtherProgram, a.data(), n))) ++tellingApart;
    }
    // Else the table could not tell the two programs' roundings apart.
    QVERIFY2(tellingApart > 0, "no matrix of the table on which float32 and extended intermediates differ");
  }

  // Matrices of known result in each rounding: both models against them, and
  // the kernel against its program's.
  void knownResults_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<float>>("matrix");
    QTest::addColumn<float>("float32");
    QTest::addColumn<float>("extended");
    for (int n = 2; n <= 6; ++n) {
      const auto m = CancellingBlock(n);
      QTest::addRow("(1+e)(1-e) - 1 in a block of order %d", n) << n << QList<float>(m.begin(), m.end()) << 0.0f
                                                                << -0x1p-46f;
    }
    // 4097^2 = 2^24 + 2^13 + 1 needs 25 bits: float32 rounds it to the even
    // 2^24 + 2^13.
    QTest::newRow("a product of 25 bits") << 2 << QList<float>{4097.0f, 4096.0f, 4096.0f, 4097.0f} << 8192.0f
                                          << 8193.0f;
    // Each product is 1.5*2^-149, half way between two float32 subnormals,
    // which rounds to the even 2*2^-149; extended holds it, and the sum
    // 3*2^-149 is a float32.
    QTest::newRow("subnormal products") << 2 << QList<float>{1.5f * 0x1p-75f, -1.5f * 0x1p-75f, 0x1p-74f, 0x1p-74f}
                                        << 0x1p-147f << 3.0f * 0x1p-149f;
    // Terms 4, 5 and 6 of the order-4 formula are 2^70, 1 and -2^70 (the
    // others 0): added in their order the 1 is lost in either format, and
    // the result is 0, where the exact determinant is 1.
    QTest::newRow("terms added in their order")
        << 4 << QList<float>{1, 0, 0, 0, 0, -0x1p70f, -1, 0x1p70f, 0, 1, 1, 0, 0, 0, 1, 1} << 0.0f << 0.0f;
  }
  void knownResults() {
    QFETCH(int, n);
    QFETCH(QList<float>, matrix);
    QFETCH(float, float32);
    QFETCH(float, extended);
    const std::vector<float> a(matrix.begin(), matrix.end());
    QCOMPARE(Bits(roundingModel::Determinant(Format::Float32(), a.data(), n)), Bits(float32));
    QCOMPARE(Bits(roundingModel::Determinant(Format::X87Extended(), a.data(), n)), Bits(extended));
    QCOMPARE(Bits(Kernel(a, n)), Bits(kX87Program ? extended : float32));
  }
};

QTEST_APPLESS_MAIN(TestCompiledExtended)
#include "test_compiledExtended.moc"
