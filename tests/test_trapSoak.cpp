// A thousand runs that trap, in either kernel and either way (overflow, and
// an invalid operation made with an infinity in the matrix): afterwards the
// heap holds no block, memory has not grown, the floating-point state outside
// the guard is the default one, and a normal run still gives its result.
#include <QtTest>

#include <cfenv>
#include <cmath>

#include "kernels/asmDeterminant.h"
#include "mainUnit/calcDeterminant.h"
#include "platform/heapTracking.h"
#include "runtime/errors.h"
#include "runtime/fpuGuard.h"
#include "verify/fpuState.h"
#include "tests/processMemory.h"
#include "verify/testMatrices.h"

using namespace fpuState;
using namespace testMatrices;

namespace {

// Run i of the soak: kernel, order 5 to 8, overflow or infinity.
void TrappingRun(int i, const std::vector<std::vector<float>>& matrices, QString* message) {
  const std::vector<float>& a = matrices[static_cast<std::size_t>(i % matrices.size())];
  const int n = static_cast<int>(std::lround(std::sqrt(double(a.size()))));
  const bool compiled = (i / matrices.size()) % 2 == 0;
  try {
    float det = 0.0f;
    rtl::Guarded([&] {
      det = compiled ? compiledKernel::CalcDeterminant(a.data(), n) : AsmDeterminant(a.data(), static_cast<std::size_t>(n));
    });
    *message = "no trap, result " + QString::number(det);
  } catch (const rtl::EMathError& e) {
    *message = QString::fromUtf8(e.what());
  }
}

}  // namespace

class TestTrapSoak : public QObject {
  Q_OBJECT

 private slots:
  void thousandTrapsLeaveNothingBehind() {
    QCOMPARE(Mxcsr() & ~kMxcsrFlags, kDefaultMxcsr);
    // Overflow deep in the expansion, and infinities that meet each other.
    std::vector<std::vector<float>> matrices;
    for (int n = 5; n <= 8; ++n) {
      auto huge = Random(n, 40u + n);
      for (float& x : huge) x *= 1e30f;
      matrices.push_back(huge);
      auto infinite = Random(n, 50u + n);
      infinite[static_cast<std::size_t>(n) * (n - 1)] = INFINITY;
      infinite[static_cast<std::size_t>(n) * n - 1] = -INFINITY;
      infinite[static_cast<std::size_t>(n) + 1] = INFINITY;
      matrices.push_back(infinite);
    }

    QString message;
    for (int i = 0; i < 50; ++i) TrappingRun(i, matrices, &message);  // warm-up: lazily loaded code, caches
    const std::int64_t residentBefore = processMemory::ResidentBytes();
    int overflows = 0, invalid = 0;
    for (int i = 0; i < 1000; ++i) {
      TrappingRun(i, matrices, &message);
      if (message == "Floating point overflow")
        ++overflows;
      else if (message == "Invalid floating point operation")
        ++invalid;
      else
        QFAIL(qPrintable(QString("run %1: %2").arg(i).arg(message)));
    }
    const std::int64_t grown = processMemory::ResidentBytes() - residentBefore;
    qInfo("1000 trapped runs: %d overflow, %d invalid operation; resident memory grew by %lld bytes; %llu blocks held",
          overflows, invalid, static_cast<long long>(grown),
          static_cast<unsigned long long>(platform::HeapLiveBlocks()));

    QVERIFY(overflows > 0 && invalid > 0);
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed memory in quarantine, so resident memory
    // grows there by design; its leak check stands in for this one.
    QVERIFY2(grown <= 1024 * 1024, qPrintable(QString::number(grown)));
#endif
    QCOMPARE(Mxcsr() & ~kMxcsrFlags, kDefaultMxcsr);
    QCOMPARE(X87Control(), kDefaultX87Control);

    // A normal run afterwards: exact on an integer matrix, in both kernels.
    const auto exact = SmallIntegers(6, 3);
    float compiled = 0.0f, vector = 0.0f;
    rtl::Guarded([&] {
      compiled = compiledKernel::CalcDeterminant(exact.data(), 6);
      vector = AsmDeterminant(exact.data(), 6);
    });
    QCOMPARE(double(compiled), double(ExactDeterminant(exact, 6)));
    QCOMPARE(double(vector), double(ExactDeterminant(exact, 6)));
  }
};

QTEST_APPLESS_MAIN(TestTrapSoak)
#include "test_trapSoak.moc"
