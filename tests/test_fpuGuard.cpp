// The trap guard: each trap becomes its exception with its message, the
// floating-point state outside the guard is untouched, and no heap block of
// an unwound kernel level is left behind.
#include <QtTest>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>

#include "platform/heapTracking.h"
#include "platform/target.h"
#include "platform/win32.h"
#include "runtime/errors.h"
#include "runtime/fpuGuard.h"
#include "verify/fpuState.h"
#include "tests/kernels.h"
#include "verify/testMatrices.h"

using namespace fpuState;
using namespace testKernels;

namespace {

QString MessageOf(const std::function<void()>& body) {
  try {
    rtl::Guarded(body);
  } catch (const rtl::Exception& e) {
    return QString::fromUtf8(e.what());
  }
  return QString();
}

}  // namespace

class TestFpuGuard : public QObject {
  Q_OBJECT

  const std::uint32_t outerMxcsr = Mxcsr();
  const std::uint16_t outerControl = X87Control();

 private slots:
  void cleanup() {
    QCOMPARE(Mxcsr(), outerMxcsr);
    QCOMPARE(X87Control(), outerControl);
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));
  }

  void kernelTrapsBecomeErrors_data() {
    QTest::addColumn<Kernel>("kernel");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("withInfinity");
    QTest::addColumn<QString>("message");
    for (auto [name, kernel] : kBoth) {
      for (int n : {2, 3, 4, 7})
        QTest::addRow("%s, order %d, overflow", name, n) << kernel << n << false << "Floating point overflow";
      for (int n : {2, 4, 6})
        QTest::addRow("%s, order %d, infinity", name, n)
            << kernel << n << true << "Invalid floating point operation";
    }
  }
  void kernelTrapsBecomeErrors() {
    QFETCH(Kernel, kernel);
    QFETCH(int, n);
    QFETCH(bool, withInfinity);
    QFETCH(QString, message);
    auto a = withInfinity ? std::vector<float>(std::size_t(n) * n, INFINITY) : testMatrices::Overflowing(n);
    float det = 0.0f;
    QCOMPARE(MessageOf([&] { det = kernel(a.data(), n); }), message);
    // cleanup() checks that the state is restored and no block is held.
  }

  void otherTrapKinds_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("float division by zero") << 0 << "Division by zero";
    QTest::newRow("x87 overflow, raised late") << 1 << "Floating point overflow";
    QTest::newRow("x87 invalid operation") << 2 << "Invalid floating point operation";
  }
  void otherTrapKinds() {
    QFETCH(int, kind);
    QFETCH(QString, message);
    if (kind != 0 && !zelvik::kComputesOnX87)
      QSKIP("the 64-bit program computes nothing on the x87: its guard arms the SSE traps only");
    volatile float zero = 0.0f;
    volatile long double big = LDBL_MAX;
    volatile long double infinity = INFINITY;
    volatile long double result = 0;
    const QString seen = MessageOf([&] {
      if (kind == 0) result = 1.0f / zero;
      if (kind == 1) result = big * 2;
      if (kind == 2) result = infinity - infinity;
    });
    QCOMPARE(seen, message);
  }

  // Inside the guard the traps are armed, afresh after an earlier trap and
  // whatever the caller's rounding; a return and a trap both give the caller
  // its words back, the x87 word on both programs. The x87 traps are armed
  // only where the program computes on the x87: elsewhere the guard leaves
  // the caller's x87 word in place.
  void trappingStateInsideTheGuard_data() {
    QTest::addColumn<bool>("afterTrap");   // an earlier guard ended with a trap in `trapping`
    QTest::addColumn<Kernel>("trapping");  // traps in this guard; null: it returns
    QTest::addColumn<bool>("towardZero");  // the caller rounds toward zero, not to nearest
    QTest::newRow("returns") << false << Kernel(nullptr) << false;
    QTest::newRow("returns, caller rounds toward zero") << false << Kernel(nullptr) << true;
    for (auto [name, kernel] : kBoth) {
      QTest::addRow("%s kernel traps", name) << false << kernel << false;
      QTest::addRow("%s kernel traps, caller rounds toward zero", name) << false << kernel << true;
      QTest::addRow("returns, after a trap in the %s kernel", name) << true << kernel << false;
    }
  }
  void trappingStateInsideTheGuard() {
    QFETCH(bool, afterTrap);
    QFETCH(Kernel, trapping);
    QFETCH(bool, towardZero);
    const auto huge = testMatrices::Overflowing(5);
    if (afterTrap) {
      QCOMPARE(MessageOf([&] { trapping(huge.data(), 5); }), QString("Floating point overflow"));
      trapping = nullptr;
    }
    const std::uint32_t callerMxcsr = towardZero ? kTowardZeroMxcsr : kDefaultMxcsr;
    const std::uint16_t callerControl = towardZero ? kTowardZeroX87Control : kDefaultX87Control;
    std::uint32_t inside = 0;
    std::uint16_t insideControl = 0;
    LoadControlWords(callerMxcsr, callerControl);
    const QString message = MessageOf([&] {
      inside = Mxcsr();
      insideControl = X87Control();
      if (trapping) trapping(huge.data(), 5);
    });
    const std::uint32_t after = Mxcsr();
    const std::uint16_t afterControl = X87Control();
    LoadControlWords(kDefaultMxcsr, kDefaultX87Control);

    QCOMPARE(message, trapping ? QString("Floating point overflow") : QString());
    QCOMPARE(inside, kTrapMxcsr);
    QCOMPARE(after & ~kMxcsrFlags, callerMxcsr);
    QCOMPARE(X87Fields(insideControl), zelvik::kComputesOnX87 ? kTrapX87Control : X87Fields(callerControl));
    QCOMPARE(afterControl, callerControl);
  }

  void untrappedOutsideTheGuard() {
    // The caller's environment stays the default one: overflow gives infinity
    // (or NaN from infinities of both signs) and no trap.
    const auto a = testMatrices::Overflowing(4);
    const float compiled = compiledKernel::CalcDeterminant(a.data(), 4);
    const float vector = AsmDeterminant(a.data(), 4);
    std::feclearexcept(FE_ALL_EXCEPT);
    QVERIFY(!std::isfinite(compiled));
    QVERIFY(!std::isfinite(vector));
  }

  void normalRunLeavesStateAndBlocks() {
    const auto a = testMatrices::Random(7, 1);
    float det = 0.0f;
    rtl::Guarded([&] { det = AsmDeterminant(a.data(), 7); });
    QVERIFY(std::isfinite(det));
    // A trap in a later guard is caught as well: the guard was left cleanly.
    const auto huge = testMatrices::Overflowing(5);  // outside: the guarded frames are left by a jump
    QCOMPARE(MessageOf([&] { det = Vector(huge.data(), 5); }), QString("Floating point overflow"));
  }

  void exceptionsPassThrough() {
    bool caught = false;
    try {
      rtl::Guarded([] { throw std::logic_error("inner"); });
    } catch (const std::logic_error&) {
      caught = true;
    }
    QVERIFY(caught);
    QCOMPARE(MessageOf([] { volatile float z = 0.0f; volatile float r = 1.0f / z; (void)r; }),
             QString("Division by zero"));
  }

  void missingBlockIsOutOfMemory() {
    // Inside the guard HeapAlloc never returns null; the blocks taken before
    // the failure are returned.
    HANDLE heap = GetProcessHeap();
    QCOMPARE(MessageOf([&] {
               HeapAlloc(heap, 0, 64);
               HeapAlloc(heap, 0, 64);
               HeapAlloc(heap, 0, SIZE_MAX / 2);
               QFAIL("HeapAlloc returned");
             }),
             QString("Out of memory"));
    // Outside it, HeapAlloc answers as on Windows: a null pointer.
    QCOMPARE(HeapAlloc(heap, 0, SIZE_MAX / 2), nullptr);
  }

  void kernelsNeverSeeANullBlock_data() {
    QTest::addColumn<Kernel>("kernel");
    for (auto [name, kernel] : kBoth) QTest::newRow(name) << kernel;
  }
  void kernelsNeverSeeANullBlock() {
    QFETCH(Kernel, kernel);
    // A minor block too large for the process, asked for before any element
    // is read: order 2^30 + 1 asks for 2^62 bytes on x86-64, order 2^15 for
    // 2^32 - 2^18 + 4 bytes on 32-bit x86 (whose sizes wrap at 2^32).
    const int n = sizeof(void*) == 8 ? (1 << 30) + 1 : 1 << 15;
    const float a00 = 1.0f;
    QCOMPARE(MessageOf([&] { kernel(&a00, n); }), QString("Out of memory"));
  }

  void everyFailedRequestOfARunIsOutOfMemory_data() {
    QTest::addColumn<Kernel>("kernel");
    for (auto [name, kernel] : kBoth) QTest::newRow(name) << kernel;
  }
  void everyFailedRequestOfARunIsOutOfMemory() {
    // An order-7 expansion asks for 1 + 7*(1 + 6*1) = 50 blocks; failing any
    // one of them, at any depth, returns the blocks of the levels above.
    QFETCH(Kernel, kernel);
    const auto a = testMatrices::Random(7, 12);
    float expected = 0.0f;
    std::uint64_t requests = 0;
    {
      const platform::HeapRequestCount count;
      expected = kernel(a.data(), 7);
      requests = count.Requests();
    }
    QCOMPARE(requests, std::uint64_t(50));
    for (std::uint64_t k = 1; k <= requests; ++k) {
      platform::FailHeapRequest(k);
      QCOMPARE(MessageOf([&] { kernel(a.data(), 7); }), QString("Out of memory"));
      QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));
    }
    float det = 0.0f;
    rtl::Guarded([&] { det = kernel(a.data(), 7); });
    QCOMPARE(testMatrices::Bits(det), testMatrices::Bits(expected));
  }
};

QTEST_APPLESS_MAIN(TestFpuGuard)
#include "test_fpuGuard.moc"
