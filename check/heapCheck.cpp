/*
 * Two checks that make a routine fail midway and look at what it leaves behind. RefusedRequests
 * refuses heap requests one by one, TrapInKernel feeds a matrix whose determinant overflows. Both
 * call through Ending, which gives the exception's message, then compare that message and the
 * count of live blocks with what they should be, and finish with SystemHeapValid.
 */
#include "check/heapCheck.h"

#if defined(_WIN32)
#include <windows.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

#include "check/childLines.h"
#include "platform/heapTracking.h"
#include "runtime/errors.h"
#include "runtime/fpuGuard.h"
#include "verify/fpuState.h"
#include "verify/testMatrices.h"

namespace {

// Ending passes this order along with the matrix, so each matrix given to it must be built with
// kOrder too.
constexpr int kOrder = 6;

// How a guarded call of `routine` on `matrix` ended: "" if it returned, else
// the exception's message.
std::string Ending(const zelvikCheck::Routine& routine, const std::vector<float>& matrix) {
  // Only rtl::Exception becomes a text. Any other exception leaves the function and, uncaught in
  // this file, is left to the process's own ending.
  try {
    rtl::Guarded([&] { routine(matrix.data(), kOrder); });
  } catch (const rtl::Exception& e) {
    return e.what();
  }
  return "";
}

// The requests one call makes, counted on the heap's slow path.
std::uint64_t Requests(const zelvikCheck::Routine& routine, const std::vector<float>& matrix) {
  // Counting starts with this object, so it must be made before the call and read before it goes
  // out of scope.
  const platform::HeapRequestCount count;
  Ending(routine, matrix);
  return count.Requests();
}

// On Windows kernel32's whole process heap must be consistent afterwards:
// false if it is not, and the outcome says which. Elsewhere the process
// heap is the program's own, whose blocks HeapLiveBlocks accounts for.
bool SystemHeapValid(zelvikCheck::Outcome& outcome) {
#if defined(_WIN32)
  // A null block pointer makes HeapValidate check the whole heap instead of one block.
  const bool valid = HeapValidate(GetProcessHeap(), 0, nullptr) != FALSE;
  if (!valid) outcome.details.push_back("kernel32's process heap does not validate afterwards");
  outcome.figures += valid ? "; kernel32's heap valid" : "; kernel32's heap INVALID";
  return valid;
#else
  (void)outcome;
  return true;
#endif
}

// Holds a reference, not a copy: the routines belong to the caller and must outlive the loop over
// the list.
struct Named {
  const char* name;
  const zelvikCheck::Routine& routine;
};

}  // namespace

zelvikCheck::Outcome zelvikCheck::RefusedRequests(const Routine& vector, const Routine& compiled) {
  Outcome outcome{kRefusedRequests, false, {}, {}};
  const std::vector<float> matrix = testMatrices::Random(kOrder, 1);
  // The baseline is taken once, before the first call, and not renewed: a block leaked by one call
  // also shows in the comparisons after the later ones.
  const std::uint64_t live = platform::HeapLiveBlocks();
  std::string counts;
  int refused = 0, clean = 0;
  for (const Named& r : {Named{"ASM", vector}, Named{"Korvane", compiled}}) {
    Step(std::string("the order-") + std::to_string(kOrder) + " call of " + r.name + " with no request refused");
    const std::uint64_t requests = Requests(r.routine, matrix);
    counts += (counts.empty() ? "" : ", ") + std::to_string(requests) + " of " + r.name;
    // The unrefused call above gives the number of rounds. If it made 3 requests, the call is
    // repeated 3 times, with the first, the second and then the third refused. This relies on the
    // same matrix leading to the same requests each time.
    for (std::uint64_t k = 1; k <= requests; ++k) {
      ++refused;
      Step(std::string("the call of ") + r.name + " with heap request " + std::to_string(k) + " refused");
      // Step comes before the refusal is set and the texts are built after it is cleared with 0,
      // so that only Ending runs in between.
      platform::FailHeapRequest(k);
      const std::string ending = Ending(r.routine, matrix);
      platform::FailHeapRequest(0);
      const std::string where = std::string(r.name) + ", request " + std::to_string(k) + ": ";
      // The message is tested first, so each call gives one detail at most: the wrong ending, or
      // else the blocks left.
      if (ending != rtl::EOutOfMemory().what())
        outcome.details.push_back(where + (ending.empty() ? "the call returned" : "\"" + ending + "\""));
      else if (platform::HeapLiveBlocks() != live)
        outcome.details.push_back(where + std::to_string(platform::HeapLiveBlocks() - live) + " blocks left live");
      else
        ++clean;
    }
  }
  outcome.figures = std::to_string(clean) + " of " + std::to_string(refused) + " refused requests of an order-" +
                    std::to_string(kOrder) + " call (" + counts +
                    ") ended it with \"Out of memory\" and every block returned";
  // Must follow the assignment of the figures, since SystemHeapValid appends to them.
  const bool valid = SystemHeapValid(outcome);
  // Without `refused > 0`, routines that made no request at all would pass with 0 of 0.
  outcome.passed = refused > 0 && clean == refused && valid;
  return outcome;
}

zelvikCheck::Outcome zelvikCheck::TrapInKernel(const Routine& vector, const Routine& compiled) {
  Outcome outcome{kTrapGuard, false, {}, {}};
  const std::vector<float> matrix = testMatrices::Overflowing(kOrder);
  const std::uint64_t live = platform::HeapLiveBlocks();
  std::string taken;
  int clean = 0;
  for (const Named& r : {Named{"ASM", vector}, Named{"Korvane", compiled}}) {
    // The exception flags are masked out because they are sticky and the overflow itself may set
    // them; only the control bits have to come back.
    const std::uint32_t mxcsr = fpuState::Mxcsr() & ~fpuState::kMxcsrFlags;
    const std::uint16_t x87 = fpuState::X87Control();
    const platform::HeapRequestCount count;
    Step(std::string("the overflowing order-") + std::to_string(kOrder) + " call of " + r.name);
    const std::string ending = Ending(r.routine, matrix);
    // The trap ends the call early, so this counts the requests made up to that point, not those
    // of a full call.
    taken += (taken.empty() ? "" : ", ") + std::to_string(count.Requests()) + " by " + r.name;
    const std::string where = std::string(r.name) + ": ";
    if (ending != rtl::EOverflow().what())
      outcome.details.push_back(where + (ending.empty() ? "the call returned" : "\"" + ending + "\""));
    else if (platform::HeapLiveBlocks() != live)
      outcome.details.push_back(where + std::to_string(platform::HeapLiveBlocks() - live) + " blocks left live");
    else if ((fpuState::Mxcsr() & ~fpuState::kMxcsrFlags) != mxcsr || fpuState::X87Control() != x87)
      outcome.details.push_back(where + "MXCSR or the x87 control word not restored");
    else
      ++clean;
  }
  // The 2 here and in the verdict below is the length of the loop's list; another routine there
  // means changing both.
  outcome.figures = std::to_string(clean) + " of 2 overflowing order-" + std::to_string(kOrder) +
                    " calls ended with \"Floating point overflow\", the blocks of their heap requests before the trap (" +
                    taken + ") returned, MXCSR and the x87 control word restored";
  const bool valid = SystemHeapValid(outcome);
  outcome.passed = clean == 2 && valid;
  return outcome;
}
