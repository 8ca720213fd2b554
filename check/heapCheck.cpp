#include "check/heapCheck.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/heapTracking.h"
#include "runtime/errors.h"
#include "runtime/fpuGuard.h"
#include "verify/fpuState.h"
#include "verify/testMatrices.h"

namespace {

constexpr int kOrder = 6;

// How a guarded call of `routine` on `matrix` ended: "" if it returned, else
// the exception's message.
std::string Ending(const zelvikCheck::Routine& routine, const std::vector<float>& matrix) {
  try {
    rtl::Guarded([&] { routine(matrix.data(), kOrder); });
  } catch (const rtl::Exception& e) {
    return e.what();
  }
  return "";
}

// The requests one call makes, counted on the heap's slow path.
std::uint64_t Requests(const zelvikCheck::Routine& routine, const std::vector<float>& matrix) {
  const platform::HeapRequestCount count;
  Ending(routine, matrix);
  return count.Requests();
}

// kernel32's whole process heap is consistent.
bool HeapValid() { return HeapValidate(GetProcessHeap(), 0, nullptr) != FALSE; }

struct Named {
  const char* name;
  const zelvikCheck::Routine& routine;
};

}  // namespace

zelvikCheck::Outcome zelvikCheck::RefusedRequests(const Routine& vector, const Routine& compiled) {
  Outcome outcome{"heap record, refused requests", false, {}, {}};
  const std::vector<float> matrix = testMatrices::Random(kOrder, 1);
  const std::uint64_t live = platform::HeapLiveBlocks();
  std::string counts;
  int refused = 0, clean = 0;
  for (const Named& r : {Named{"ASM", vector}, Named{"Korvane", compiled}}) {
    const std::uint64_t requests = Requests(r.routine, matrix);
    counts += (counts.empty() ? "" : ", ") + std::to_string(requests) + " of " + r.name;
    for (std::uint64_t k = 1; k <= requests; ++k) {
      ++refused;
      platform::FailHeapRequest(k);
      const std::string ending = Ending(r.routine, matrix);
      platform::FailHeapRequest(0);
      const std::string where = std::string(r.name) + ", request " + std::to_string(k) + ": ";
      if (ending != rtl::EOutOfMemory().what())
        outcome.details.push_back(where + (ending.empty() ? "the call returned" : "\"" + ending + "\""));
      else if (platform::HeapLiveBlocks() != live)
        outcome.details.push_back(where + std::to_string(platform::HeapLiveBlocks() - live) + " blocks left live");
      else
        ++clean;
    }
  }
  const bool valid = HeapValid();
  if (!valid) outcome.details.push_back("kernel32's process heap does not validate afterwards");
  outcome.passed = refused > 0 && clean == refused && valid;
  outcome.figures = std::to_string(clean) + " of " + std::to_string(refused) + " refused requests of an order-" +
                    std::to_string(kOrder) + " call (" + counts +
                    ") ended it with \"Out of memory\" and every block returned; kernel32's heap " +
                    (valid ? "valid" : "INVALID");
  return outcome;
}

zelvikCheck::Outcome zelvikCheck::TrapInKernel(const Routine& vector, const Routine& compiled) {
  Outcome outcome{"trap guard", false, {}, {}};
  const std::vector<float> matrix = testMatrices::Overflowing(kOrder);
  const std::uint64_t live = platform::HeapLiveBlocks();
  std::string taken;
  int clean = 0;
  for (const Named& r : {Named{"ASM", vector}, Named{"Korvane", compiled}}) {
    const std::uint32_t mxcsr = fpuState::Mxcsr() & ~fpuState::kMxcsrFlags;
    const std::uint16_t x87 = fpuState::X87Control();
    const platform::HeapRequestCount count;
    const std::string ending = Ending(r.routine, matrix);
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
  const bool valid = HeapValid();
  if (!valid) outcome.details.push_back("kernel32's process heap does not validate afterwards");
  outcome.passed = clean == 2 && valid;
  outcome.figures = std::to_string(clean) + " of 2 overflowing order-" + std::to_string(kOrder) +
                    " calls ended with \"Floating point overflow\", the blocks of their heap requests before the trap (" +
                    taken + ") returned, MXCSR and the x87 control word restored; kernel32's heap " +
                    (valid ? "valid" : "INVALID");
  return outcome;
}
