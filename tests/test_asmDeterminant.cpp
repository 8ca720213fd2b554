// The vector kernel against the lane-by-lane model of its method, and its
// contract with callers: buffer bounds, alignment, preserved registers and
// control words, its caller's stack untouched, no spurious traps, heap use.
// The tables call the entry through the checked call (verify/checkedCall.h)
// and draw their matrices from the seeds of tests/testSeed.h. The exact
// small-integer cases are one table over both kernels.
#include <QtTest>

#include <cstring>
#include <type_traits>

#include "kernels/asmDeterminant.h"
#include "mainUnit/calcDeterminant.h"
#include "platform/heapTracking.h"
#include "platform/target.h"
#include "runtime/fpuGuard.h"
#include "verify/checkedCall.h"
#include "tests/guardedPages.h"
#include "tests/kernels.h"
#include "tests/laneModel.h"
#include "tests/recordedResults.h"
#include "verify/testMatrices.h"
#include "tests/testSeed.h"

using namespace testMatrices;

namespace {

float Asm(const std::vector<float>& a, int n) { return AsmDeterminant(a.data(), static_cast<std::size_t>(n)); }

// A register that the core may leave changed although a callee must keep it:
// on x86-64 xmm6-xmm10, which the entry saves for it; on x86 none.
bool CoreMayChange(const QByteArray& name) {
#if defined(__x86_64__)
  for (int r = 6; r <= 10; ++r)
    if (name.startsWith("xmm" + QByteArray::number(r) + ' ')) return true;
#endif
  Q_UNUSED(name);
  return false;
}

// The entry's result through the checked call, and what the call broke of
// the convention.
using testKernels::Checked;
Checked CheckedAsm(const float* a, int n) { return testKernels::CheckedVector(a, n); }
Checked CheckedAsm(const std::vector<float>& a, int n) { return testKernels::CheckedVector(a.data(), n); }

}  // namespace

class TestAsmDeterminant : public QObject {
  Q_OBJECT

 private slots:
  // Many matrices for the fixed forms, a few for the costlier expansion.
  void matchesLaneModel_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("matrices");
    for (int n : {2, 3, 4}) QTest::addRow("fixed form, order %d", n) << n << 3000;
    for (int n : {0, 1, 5, 6, 7}) QTest::addRow("expansion, order %d", n) << n << 20;
  }
  void matchesLaneModel() {
    QFETCH(int, n);
    QFETCH(int, matrices);
    testSeed::SeedReport seeds;
    for (std::uint32_t i = 1; i <= std::uint32_t(matrices); ++i) {
      const std::uint32_t seed = seeds(i);
      const auto a = i % 2 ? WideRange(n, seed) : Random(n, seed);
      const Checked call = CheckedAsm(a, n);
      QVERIFY2(call.faults.isEmpty(), call.faults.constData());
      QCOMPARE(Bits(call.result), Bits(laneModel::Determinant(a.data(), n)));
    }
  }

  void order2EqualsCompiledKernel() {
    if (!std::is_same_v<zelvik::SingleEval, float>)
      QSKIP("the 32-bit compiled kernel rounds its x87 extended result once, not every step");
    testSeed::SeedReport seeds;
    for (std::uint32_t i = 1; i <= 3000; ++i) {
      const auto a = WideRange(2, seeds(i));
      const Checked call = CheckedAsm(a, 2);
      QVERIFY2(call.faults.isEmpty(), call.faults.constData());
      QCOMPARE(Bits(call.result), Bits(compiledKernel::CalcDeterminant(a.data(), 2)));
    }
  }

  // Both kernels, the vector one through the checked call: small integers
  // keep every product and sum exact in float, so each gives the exact
  // determinant.
  void exactOnSmallIntegers_data() {
    QTest::addColumn<testKernels::CheckedKernel>("kernel");
    QTest::addColumn<int>("n");
    for (auto [name, kernel] : testKernels::kBothChecked)
      for (int n = 2; n <= 6; ++n) QTest::addRow("%s, order %d", name, n) << kernel << n;
  }
  void exactOnSmallIntegers() {
    QFETCH(testKernels::CheckedKernel, kernel);
    QFETCH(int, n);
    testSeed::SeedReport seeds;
    for (std::uint32_t i = 1; i <= 40; ++i) {
      const auto a = SmallIntegers(n, seeds(i));
      const Checked call = kernel(a.data(), n);
      QVERIFY2(call.faults.isEmpty(), call.faults.constData());
      QCOMPARE(double(call.result), double(ExactDeterminant(a, n)));
    }
    const Checked identity = kernel(Identity(n).data(), n);
    QVERIFY2(identity.faults.isEmpty(), identity.faults.constData());
    QCOMPARE(identity.result, 1.0f);
  }

  void smallCountsGiveZeroAndReturnTheirBlocks_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("blocks");
    QTest::newRow("count 0: one 4-byte block") << 0 << 1;
    QTest::newRow("count 1: its own and the count-0 call's") << 1 << 2;
  }
  void smallCountsGiveZeroAndReturnTheirBlocks() {
    QFETCH(int, n);
    QFETCH(int, blocks);
    const float a00 = 3.5f;
    const platform::HeapRequestCount count;
    const Checked call = CheckedAsm(&a00, n);
    QVERIFY2(call.faults.isEmpty(), call.faults.constData());
    QCOMPARE(Bits(call.result), Bits(0.0f));
    QCOMPARE(count.Requests(), std::uint64_t(blocks));
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));
  }

  void order3ReadsNothingPastIndex8() {
    testSeed::SeedReport seeds;
    for (std::uint32_t i = 1; i <= 20; ++i) {
      const auto a = Random(3, seeds(i));
      GuardedBuffer buffer(a.data(), a.size(), GuardedBuffer::Side::EndsAtGuard);
      const Checked call = CheckedAsm(buffer.data(), 3);
      QVERIFY2(buffer.Faults().isEmpty(), buffer.Faults().constData());
      QVERIFY2(call.faults.isEmpty(), call.faults.constData());
      QCOMPARE(Bits(call.result), Bits(Asm(a, 3)));
    }
  }

  void resultDoesNotDependOnAlignment_data() {
    QTest::addColumn<int>("n");
    for (int n : {2, 3, 4, 5, 6}) QTest::addRow("order %d", n) << n;
  }
  void resultDoesNotDependOnAlignment() {
    QFETCH(int, n);
    testSeed::SeedReport seeds;
    const auto a = WideRange(n, seeds(11));
    alignas(64) float storage[64 + 4];
    const float expected = laneModel::Determinant(a.data(), n);
    for (int offset = 0; offset < 4; ++offset) {
      std::memcpy(storage + offset, a.data(), a.size() * sizeof(float));
      const Checked call = CheckedAsm(storage + offset, n);
      QVERIFY2(call.faults.isEmpty(), call.faults.constData());
      QCOMPARE(Bits(call.result), Bits(expected));
    }
  }

  // The entry keeps every register a callee must and the control words; the
  // core all but the registers it is documented to overwrite, and it leaves
  // the x87 stack alone. Neither writes into its caller's stack above the
  // argument area. Both give the entry's result.
  void keepsCalleeSavedRegisters_data() {
    QTest::addColumn<bool>("core");
    QTest::addColumn<int>("n");
    for (int n : {1, 2, 3, 4, 5, 6}) {
      QTest::addRow("entry, order %d", n) << false << n;
      QTest::addRow("core, order %d", n) << true << n;
    }
  }
  void keepsCalleeSavedRegisters() {
    QFETCH(bool, core);
    QFETCH(int, n);
    testSeed::SeedReport seeds;
    const auto a = Random(n, seeds(5));
    const checkedCall::Record call = core ? checkedCall::CallCore(&AsmDeterminantCore, a.data(), n)
                                          : checkedCall::Call(&AsmDeterminant, a.data(), n);
    for (const checkedCall::Kept& kept : call.kept)
      if (!(core && CoreMayChange(kept.name))) QVERIFY2(kept.after == kept.before, kept.name.constData());
    QCOMPARE(call.x87ValuesLeft, core ? 0 : checkedCall::kX87Results);
    const QByteArray stack = checkedCall::StackFaults(core ? "AsmDeterminantCore" : "AsmDeterminant", call);
    QVERIFY2(stack.isEmpty(), stack.constData());
    QCOMPARE(Bits(call.result), Bits(Asm(a, n)));
  }

  // The x86-64 routine's results on recorded matrices: the routines of both
  // programs give the same bits. A file or line that cannot be read becomes a
  // failing row of its own.
  void matchesRecordedX64Results_data() { AddRecordedResultRows(QStringLiteral(ZELVIK_ASM_RESULTS)); }
  void matchesRecordedX64Results() {
    QFETCH(QString, unreadable);
    QFETCH(int, n);
    QFETCH(QList<quint32>, elements);
    QFETCH(quint32, expected);
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable));
    const Checked call = CheckedAsm(RecordedMatrix(elements), n);
    QVERIFY2(call.faults.isEmpty(), call.faults.constData());
    QCOMPARE(Bits(call.result), expected);
  }

  void noSpuriousTrapsOnRandomMatrices() {
    // The GO run's value range, traps unmasked: nothing may raise.
    int runs = 0;
    testSeed::SeedReport seeds;
    for (int n = 3; n <= 9; ++n) {
      const int count = n <= 7 ? 1000 : 200;
      for (int i = 0; i < count; ++i) {
        const auto a = Random(n, seeds(7919u * n + i));
        float det = 0.0f;
        rtl::Guarded([&] { det = AsmDeterminant(a.data(), n); });
        QVERIFY(std::isfinite(det));
        ++runs;
      }
    }
    QCOMPARE(runs, 5 * 1000 + 2 * 200);
  }
};

QTEST_APPLESS_MAIN(TestAsmDeterminant)
#include "test_asmDeterminant.moc"
