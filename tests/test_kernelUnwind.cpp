// The SSE routine's frames as an unwinder sees them, on every target
// (verify/kernelUnwind.h). From inside the heap function, during an order-6
// call, a stack walk passes each AsmDeterminantCore level and AsmDeterminant
// and reaches AsmDeterminant's caller, where it finds the caller's
// callee-saved registers as the caller set them; and a C++ exception thrown
// there unwinds through the routine's frames to a handler above them, after
// which the routine still works.
#include <QtTest>

#include <cstdint>

#include "kernels/asmDeterminant.h"
#include "platform/heapTracking.h"
#include "verify/kernelUnwind.h"

using namespace kernelUnwind;

class TestKernelUnwind : public QObject {
  Q_OBJECT

 private slots:
  void throwFromTheHeap_data() {
    QTest::addColumn<int>("request");  // of the order-6 call that fails
    QTest::addColumn<int>("levels");   // of AsmDeterminantCore on the stack then
    QTest::newRow("order 6's own block") << 1 << 1;
    QTest::newRow("the first order-5 minor's") << 2 << 2;
    QTest::newRow("the third order-5 minor's") << 4 << 2;
    QTest::newRow("the last order-5 minor's") << 7 << 2;
  }

  // The walk from inside the heap passes every level and reaches the
  // callers, and finds their registers there as they left them.
  void walkFromTheHeapReachesTheCaller_data() { throwFromTheHeap_data(); }
  void walkFromTheHeapReachesTheCaller() {
    QFETCH(int, request);
    QFETCH(int, levels);
    const FailedCall call = FailingCall(request);
    QVERIFY2(call.thrown, "the exception did not reach the handler above the routine");
    const QByteArray chain = ChainFault(call.runTime.functions, levels);
    QVERIFY2(chain.isEmpty(), "_Unwind_Backtrace: " + chain);
    const QByteArray registers = RegisterFault(call.runTime);
    QVERIFY2(registers.isEmpty(), "_Unwind_Backtrace: " + registers);
#if defined(_WIN64)
    const QByteArray systemChain = ChainFault(call.system.functions, levels);
    QVERIFY2(systemChain.isEmpty(), "RtlVirtualUnwind: " + systemChain);
#endif
  }

  // The exception passes the routine to the handler above it and leaves
  // nothing broken: no block lives on, and the routine gives the same bits
  // again, through the same caller.
  void throwLeavesTheRoutineWorking_data() { throwFromTheHeap_data(); }
  void throwLeavesTheRoutineWorking() {
    QFETCH(int, request);
    float before = 0;
    QVERIFY(!CallAsmDeterminant(Matrix().data(), 6, &before));
    QCOMPARE(before, AsmDeterminant(Matrix().data(), 6));

    QVERIFY2(FailingCall(request).thrown, "the exception did not reach the handler above the routine");
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));

    float after = 0;
    QVERIFY(!CallAsmDeterminant(Matrix().data(), 6, &after));
    QCOMPARE(after, before);
  }
};

QTEST_APPLESS_MAIN(TestKernelUnwind)
#include "test_kernelUnwind.moc"
