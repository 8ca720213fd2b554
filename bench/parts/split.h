// The bench's answer and its explanation, from the medians a run measured:
// ASM's time over Korvane's, and each kernel's ns per leaf split into parts,
// each part a difference of two cases that differ in one thing (or one
// case's own time), beside the limit and the floor. The recipes:
//
//   part                        Korvane                        ASM
//   arithmetic                  Limit                          Limit
//   leaf_form_and_call          CompiledLeaves - Limit         AsmLeaves - Limit
//   calls_frames_accumulation   CompiledCallsOnly              AsmCallsOnly
//   minors_16_byte              CompiledNoLeaf - CompiledCallsOnly   AsmNoLeaf - AsmCallsOnly
//   minors_by_element           CompiledBareHeap - CompiledPieces   AsmSpaced - AsmPieces
//   narrow_store_waits          (none: 4-byte loads)           AsmBareHeap - AsmSpaced
//   heap                        Compiled - CompiledBareHeap   Asm - AsmBareHeap
//
// each at every order of 8 to 12 the run has, then the median over them;
// the kernel's own median less the parts is "unattributed". Free of the
// benchmark library: the bench's reporter and the tests feed it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace parts {

// The orders the answer is about.
inline constexpr int kFirstOrder = 8;
inline constexpr int kLastOrder = 12;

// ns per leaf of the cases of one run: a determinant case ("Asm/10") by its
// routine and order, any other ("Limit") by its name.
struct Medians {
  std::map<std::string, std::map<int, double>> byOrder;
  std::map<std::string, double> single;
  // A case's median ns per leaf under the library's run name.
  void Add(const std::string& runName, double nsPerLeaf);
};

// A median over the orders and the lowest and highest figure.
struct Spread {
  double median = 0, low = 0, high = 0;
};

struct Part {
  std::string key;    // the JSON's name
  std::string label;  // the table's
  double ns = 0;
};

struct KernelSplit {
  std::string kernel;       // "Korvane" or "ASM"
  Spread time;              // ns per leaf
  std::vector<Part> parts;  // those the run has both cases of, in the table's order
  std::vector<std::string> missing;  // labels of the parts it has not
  double unattributed = 0;  // time.median less the parts
};

struct Summary {
  std::string program;
  std::vector<int> orders;  // of kFirstOrder..kLastOrder, where both kernels were timed
  std::optional<Spread> asmOverKorvane;
  std::optional<double> bound;  // the limit, ns per leaf
  std::optional<double> floor;  // the floor's median over the orders
  std::vector<KernelSplit> kernels;  // Korvane, then ASM, when timed
};

Summary Split(const std::string& program, const Medians& medians);

// "zelvik-x64: ASM takes 1.39× Korvane's time (1.35–1.45 over orders 8 to
// 12): the compiler's code is faster here", or why there is no answer.
std::string AnswerLine(const Summary& summary);
// The parts of both kernels side by side, the limit and the floor under them.
std::string PartsTable(const Summary& summary);
// The summary as one JSON object (program, orders, bound, floor,
// asm_over_korvane and its spread, kernels).
std::string Json(const Summary& summary);

// Above this share of a kernel's median the table says that much is not
// explained by the parts.
inline constexpr double kUnattributedShare = 0.15;

}  // namespace parts
