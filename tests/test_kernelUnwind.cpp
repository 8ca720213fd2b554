// 64-bit Windows: the SSE routine's unwind data lets the system walk the
// stack through it. From inside the heap function, during an order-6 call,
// a stack walk passes each AsmDeterminantCore level, AsmDeterminant and
// reaches AsmDeterminant's caller; and a C++ exception thrown there unwinds
// through the routine's frames to the caller's handler, after which the
// caller's registers and the routine still work.
#include <windows.h>

#include <QtTest>

#include <vector>

#include "kernels/asmDeterminant.h"
#include "platform/heapTracking.h"

namespace {

struct ThrownFromTheHeap {};

constexpr DWORD kMostFrames = 62;
void* frames[kMostFrames];
WORD framesCaught = 0;

// Called by the heap in place of a failed request, inside the routine.
void WalkAndThrow() {
  framesCaught = RtlCaptureStackBackTrace(0, kMostFrames, frames, nullptr);
  throw ThrownFromTheHeap{};
}

// The caller the walk must reach, a frame of compiled code of its own.
__attribute__((noinline)) float CallAsmDeterminant(const float* matrix, std::size_t n) {
  const float determinant = AsmDeterminant(matrix, n);
  asm volatile("" ::: "memory");  // keeps the call a call, not a jump
  return determinant;
}

// The start of the function a code address lies in, from its unwind data;
// 0 for code without any (a leaf, or code the system cannot walk through).
DWORD64 FunctionOf(void* address) {
  DWORD64 imageBase = 0;
  const RUNTIME_FUNCTION* entry = RtlLookupFunctionEntry(reinterpret_cast<DWORD64>(address), &imageBase, nullptr);
  return entry ? imageBase + entry->BeginAddress : 0;
}

DWORD64 Address(const void* code) { return reinterpret_cast<DWORD64>(code); }

const std::vector<float> kMatrix = {2, 1, 0, 0, 3, 1,  //
                                    1, 3, 1, 0, 0, 2,  //
                                    0, 1, 4, 1, 0, 0,  //
                                    0, 0, 1, 5, 1, 0,  //
                                    4, 0, 0, 1, 6, 1,  //
                                    1, 2, 0, 0, 1, 7};

}  // namespace

class TestKernelUnwind : public QObject {
  Q_OBJECT

 private slots:
  void walkFromTheHeapReachesTheCaller_data() {
    QTest::addColumn<int>("request");  // of the order-6 call that fails
    QTest::addColumn<int>("levels");   // of AsmDeterminantCore on the stack then
    QTest::newRow("order 6's own block") << 1 << 1;
    QTest::newRow("the first order-5 minor's") << 2 << 2;
    QTest::newRow("the third order-5 minor's") << 4 << 2;
  }
  void walkFromTheHeapReachesTheCaller() {
    QFETCH(int, request);
    QFETCH(int, levels);
    const float expected = AsmDeterminant(kMatrix.data(), 6);

    const platform::HeapMark mark = platform::HeapCurrentMark();
    const platform::HeapFailureHandler outer = platform::SetHeapFailureHandler(WalkAndThrow);
    platform::FailHeapRequest(request);
    bool thrown = false;
    framesCaught = 0;
    try {
      CallAsmDeterminant(kMatrix.data(), 6);
    } catch (const ThrownFromTheHeap&) {
      thrown = true;
    }
    platform::SetHeapFailureHandler(outer);
    platform::HeapReleaseSince(mark);  // the levels' blocks the throw left
    QVERIFY2(thrown, "the exception did not reach the caller");
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));

    // The frames below the heap's own: the routine's levels, its entry, the
    // caller.
    std::vector<DWORD64> functions;
    for (WORD i = 0; i < framesCaught; ++i) functions.push_back(FunctionOf(frames[i]));
    const DWORD64 core = Address(reinterpret_cast<const void*>(&AsmDeterminantCore));
    const DWORD64 entry = Address(reinterpret_cast<const void*>(&AsmDeterminant));
    const DWORD64 caller = Address(reinterpret_cast<const void*>(&CallAsmDeterminant));
    // The expansion's frame starts a few bytes into AsmDeterminantCore,
    // after its tests of the order.
    std::size_t i = 0;
    while (i < functions.size() && !(functions[i] > core && functions[i] < core + 256)) ++i;
    QVERIFY2(i < functions.size(), "no frame of AsmDeterminantCore's expansion on the walk");
    for (int level = 0; level < levels; ++level, ++i)
      QVERIFY2(i < functions.size() && functions[i] == functions[i - level], "a level of AsmDeterminantCore missing");
    QVERIFY2(i < functions.size() && functions[i] == entry, "the walk does not reach AsmDeterminant");
    ++i;
    QVERIFY2(i < functions.size() && functions[i] == caller, "the walk does not reach AsmDeterminant's caller");

    // Everything the throw passed was left as the convention asks: the
    // routine gives the same bits again.
    QCOMPARE(AsmDeterminant(kMatrix.data(), 6), expected);
  }
};

QTEST_APPLESS_MAIN(TestKernelUnwind)
#include "test_kernelUnwind.moc"
