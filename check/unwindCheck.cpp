/*
 * Makes chosen heap requests fail during an order-6 call of the vector routine and checks what the
 * exception and the stack walks leave behind. A first call without a failure supplies the expected
 * determinant. Each throw is then judged on its own: that it arrived, what the walks recorded,
 * that the heap is empty and that the routine still works.
 */
#include "check/unwindCheck.h"

#include <QByteArray>

#include "check/childLines.h"
#include "platform/heapTracking.h"
#include "verify/kernelUnwind.h"

zelvikCheck::Outcome zelvikCheck::StackWalkAndException() {
  using namespace kernelUnwind;
  Outcome outcome{kStackWalk, false, {}, {}};
  float expected = 0;
  Step("the order-6 call with no failure asked for");
  // A true return means that the call threw. There is then no result to compare with, so the check
  // ends here.
  if (CallAsmDeterminant(Matrix().data(), 6, &expected)) {
    outcome.figures = "the order-6 call threw with no failure asked for";
    return outcome;
  }
  // The failing heap request of the order-6 call, and the levels of the
  // core on the stack then: the call's own block, minors of order 5.
  const struct {
    int request;
    int levels;
  } kThrows[] = {{1, 1}, {2, 2}, {4, 2}, {7, 2}};
  int clean = 0;
  for (const auto& at : kThrows) {
    Step("the throw from heap request " + std::to_string(at.request));
    const FailedCall call = FailingCall(at.request);
    // Each fault starts with "; ", so that they can be appended in any number after "heap request
    // 4" to form one detail line.
    QByteArray faults;
    if (!call.thrown) faults += "; the exception did not reach the handler above the routine";
    if (const QByteArray f = ChainFault(call.runTime.functions, at.levels); !f.isEmpty())
      faults += "; _Unwind_Backtrace: " + f;
    if (const QByteArray f = RegisterFault(call.runTime); !f.isEmpty()) faults += "; _Unwind_Backtrace: " + f;
#if defined(_WIN64)
    if (const QByteArray f = ChainFault(call.system.functions, at.levels); !f.isEmpty())
      faults += "; RtlVirtualUnwind: " + f;
#endif
    // Unwinding must have released the blocks the call had already obtained, at either depth.
    if (platform::HeapLiveBlocks() != 0) faults += "; heap blocks left live";
    float after = 0;
    Step("the order-6 call after the throw from heap request " + std::to_string(at.request));
    // The same matrix must give exactly the first call's result again; a throw here counts as a
    // fault too.
    if (CallAsmDeterminant(Matrix().data(), 6, &after) || after != expected)
      faults += "; the routine gives another result afterwards";
    if (faults.isEmpty())
      ++clean;
    else
      outcome.details.push_back("heap request " + std::to_string(at.request) + faults.toStdString());
  }
  const int throws = static_cast<int>(sizeof kThrows / sizeof kThrows[0]);
  outcome.passed = clean == throws;
  outcome.figures = std::to_string(clean) + " of " + std::to_string(throws) +
                    " throws from inside the heap during an order-6 call reached the handler above the routine, "
                    "the walks of "
#if defined(_WIN64)
                    "RtlVirtualUnwind and _Unwind_Backtrace"
#else
                    "_Unwind_Backtrace"
#endif
                    " passing every level of AsmDeterminantCore to the caller and finding its registers";
  return outcome;
}
