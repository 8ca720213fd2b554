/*
 * Turns the times of one run into an answer and an explanation of it. Medians::Add files each case
 * under its name and order; Split picks the orders at which both kernels were timed, forms the
 * ratios and has SplitKernel take the differences the recipe table lists. AnswerLine, PartsTable
 * and Json only format the resulting Summary, so they can be called in any order once Split has
 * returned. A case the run lacks travels as an empty optional or a label in the missing list, not
 * as a zero time.
 */
#include "bench/parts/split.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace parts {

namespace {

// A nullptr minuend stands for the kernel's elementCopy case, since that case differs between the
// kernels by more than its prefix.
struct Recipe {
  const char* key;
  const char* label;
  const char* minuend;
  const char* subtrahend;  // nullptr: the minuend's own time
};

// Both kernels' parts in the table's order; a kernel's prefix replaces "*".
constexpr Recipe kRecipes[] = {
    {"arithmetic", "the arithmetic (the limit)", "Limit", nullptr},
    {"leaf_form_and_call", "the form's other work and its call", "*Leaves", "Limit"},
    {"calls_frames_accumulation", "calls, frames and accumulation", "*CallsOnly", nullptr},
    {"minors_16_byte", "minors copied 16 bytes at a time", "*NoLeaf", "*CallsOnly"},
    {"minors_by_element", "minors element by element, beyond that", nullptr, "*Pieces"},
    {"narrow_store_waits", "loads waiting on narrower stores", "AsmBareHeap", "AsmSpaced"},
    {"heap", "the heap", "*", "*BareHeap"},
};

struct Kernel {
  const char* name;    // the answer's
  const char* prefix;  // the cases'
  const char* elementCopy;  // the case that copies element by element, beside *Pieces
  bool narrowStores;   // whether its form reads rows written by narrower stores
};
// ASM's element copy is taken from AsmSpaced, not AsmBareHeap: the waits on narrower stores are a
// part of their own, AsmBareHeap - AsmSpaced, and would otherwise be counted twice.
constexpr Kernel kKernels[] = {{"Korvane", "Compiled", "CompiledBareHeap", false},
                               {"ASM", "Asm", "AsmSpaced", true}};

// For the prefix "Compiled", "*Leaves" gives "CompiledLeaves" and "*" alone gives "Compiled"; a
// name without the star, such as "Limit", is shared by both kernels and stays as it is.
std::string CaseName(const char* pattern, const Kernel& kernel) {
  std::string name = pattern;
  if (!name.empty() && name[0] == '*') name = kernel.prefix + name.substr(1);
  return name;
}

// A case timed by order gives nothing for an order it lacks, while one without orders, such as
// "Limit", gives the same figure for every order. That lets SplitKernel subtract the two kinds
// from each other.
std::optional<double> Value(const Medians& medians, const std::string& name, int order) {
  const auto perOrder = medians.byOrder.find(name);
  if (perOrder != medians.byOrder.end()) {
    const auto value = perOrder->second.find(order);
    if (value != perOrder->second.end()) return value->second;
    return std::nullopt;
  }
  const auto single = medians.single.find(name);
  if (single != medians.single.end()) return single->second;
  return std::nullopt;
}

// Values must not be empty. It takes a copy because it sorts; an even count gives the mean of the
// middle two, so 1.2, 1.9, 1.3 and 1.4 give 1.35.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The test for empty comes first because Median and the dereferenced ends both need at least one
// value.
std::optional<Spread> Over(const std::vector<double>& values) {
  if (values.empty()) return std::nullopt;
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return Spread{Median(values), *low, *high};
}

// A number with `decimals` digits after the point, whatever the locale.
std::string Fixed(double value, int decimals) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr);
}

// Shortest round-trip digits, for the JSON.
std::string Number(double value) {
  // JSON has no notation for infinity or NaN.
  if (!std::isfinite(value)) return "null";
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

// "orders 8 to 12", "order 8", "orders 8, 10 and 11".
std::string OrdersText(const std::vector<int>& orders) {
  if (orders.size() == 1) return "order " + std::to_string(orders[0]);
  bool contiguous = true;
  // Expects ascending orders: 8, 9, 10 is a run, 8, 10, 11 is not. Two neighbours are still
  // written "orders 8 and 9", as a range starts at three.
  for (std::size_t i = 1; i < orders.size(); ++i) contiguous = contiguous && orders[i] == orders[i - 1] + 1;
  if (contiguous && orders.size() > 2)
    return "orders " + std::to_string(orders.front()) + " to " + std::to_string(orders.back());
  std::string text = "orders ";
  for (std::size_t i = 0; i < orders.size(); ++i) {
    if (i > 0) text += i + 1 == orders.size() ? " and " : ", ";
    text += std::to_string(orders[i]);
  }
  return text;
}

std::string Padded(std::string text, std::size_t width, bool right) {
  // Width in characters: the labels are ASCII, the cells may hold "–".
  std::size_t shown = 0;
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the three-byte "–"
  // counts as one character and the columns stay aligned.
  for (const unsigned char c : text) shown += (c & 0xC0) != 0x80;
  if (shown >= width) return text;
  const std::string pad(width - shown, ' ');
  return right ? pad + text : text + pad;
}

// Needs at least one order, and a time of the kernel itself at each of them, because both are
// dereferenced unchecked; Split passes only such orders.
KernelSplit SplitKernel(const Kernel& kernel, const Medians& medians, const std::vector<int>& orders) {
  KernelSplit split;
  split.kernel = kernel.name;
  std::vector<double> times;
  for (const int n : orders) times.push_back(*Value(medians, kernel.prefix, n));
  split.time = *Over(times);
  double explained = 0;
  for (const Recipe& recipe : kRecipes) {
    if (std::string(recipe.key) == "narrow_store_waits" && !kernel.narrowStores) continue;
    const std::string minuend = recipe.minuend ? CaseName(recipe.minuend, kernel) : kernel.elementCopy;
    const std::string subtrahend = recipe.subtrahend ? CaseName(recipe.subtrahend, kernel) : "";
    std::vector<double> values;
    for (const int n : orders) {
      const std::optional<double> a = Value(medians, minuend, n);
      // A recipe without a subtrahend subtracts 0.0 and so keeps the minuend's own time.
      const std::optional<double> b = subtrahend.empty() ? std::optional<double>(0.0) : Value(medians, subtrahend, n);
      // Only orders with both cases count, so a part may rest on fewer orders than the kernel's
      // own time.
      if (a && b) values.push_back(*a - *b);
    }
    // A part that can't be formed adds nothing to the explained time; whatever it would have
    // covered shows up as unattributed.
    if (values.empty()) {
      split.missing.push_back(recipe.label);
      continue;
    }
    // The median of the differences, not the difference of the medians: 5, 9, 7 less 4, 5, 6 gives
    // 1, 4, 1 and so 1, where the medians 7 and 5 would give 2.
    const double ns = Median(values);
    split.parts.push_back({recipe.key, recipe.label, ns});
    explained += ns;
  }
  // At a single order with all cases timed, the differences cancel down to the kernel's *Pieces
  // less *NoLeaf and *Leaves: what a copy and a leaf cost together beyond their separate costs. It
  // is negative when the parts add up to more than the whole. Over several orders the medians need
  // not add up exactly, which also lands here.
  split.unattributed = split.time.median - explained;
  return split;
}

}  // namespace

// "Asm/10" goes to byOrder["Asm"][10] and "Limit" to single. A name added again replaces its
// earlier time.
void Medians::Add(const std::string& runName, double nsPerLeaf) {
  const std::size_t slash = runName.rfind('/');
  // Something must follow the slash: strtol on an empty rest would stop at the terminator and pass
  // for order 0.
  if (slash != std::string::npos && slash + 1 < runName.size()) {
    char* end = nullptr;
    const long order = std::strtol(runName.c_str() + slash + 1, &end, 10);
    // The order counts only if the number reaches the end of the name; a name with other text
    // after its last slash is kept whole in single.
    if (*end == '\0') {
      byOrder[runName.substr(0, slash)][static_cast<int>(order)] = nsPerLeaf;
      return;
    }
  }
  single[runName] = nsPerLeaf;
}

Summary Split(const std::string& program, const Medians& medians) {
  Summary summary;
  summary.program = program;
  for (int n = kFirstOrder; n <= kLastOrder; ++n)
    if (Value(medians, "Compiled", n) && Value(medians, "Asm", n)) summary.orders.push_back(n);
  // Read before the early return, so a run without a common order still reports its limit.
  if (const auto limit = medians.single.find("Limit"); limit != medians.single.end()) summary.bound = limit->second;
  if (summary.orders.empty()) return summary;
  std::vector<double> ratios, floors;
  for (const int n : summary.orders) {
    // The ratio is taken order by order and summarised afterwards, so each compares two times of
    // the same order.
    ratios.push_back(*Value(medians, "Asm", n) / *Value(medians, "Compiled", n));
    if (const auto floor = Value(medians, "Floor", n)) floors.push_back(*floor);
  }
  summary.asmOverKorvane = Over(ratios);
  if (!floors.empty()) summary.floor = Median(floors);
  for (const Kernel& kernel : kKernels) summary.kernels.push_back(SplitKernel(kernel, medians, summary.orders));
  return summary;
}

std::string AnswerLine(const Summary& summary) {
  if (!summary.asmOverKorvane)
    return summary.program + ": Korvane and ASM were not both timed at any of orders " + std::to_string(kFirstOrder) +
           " to " + std::to_string(kLastOrder) + ": this run gives no answer";
  const Spread& ratio = *summary.asmOverKorvane;
  // The verdict rests on the extremes, not the median: 1.35–1.45 is above 1 at every order, while
  // 0.95–1.20 favours neither even if its median is above 1.
  const char* verdict = ratio.low > 1   ? "the compiler's code is faster here"
                        : ratio.high < 1 ? "the hand-written SSE is faster here"
                                         : "neither is faster at every order here";
  const std::string over = summary.orders.size() == 1
                               ? "at " + OrdersText(summary.orders)
                               : Fixed(ratio.low, 2) + "–" + Fixed(ratio.high, 2) + " over " + OrdersText(summary.orders);
  return summary.program + ": ASM takes " + Fixed(ratio.median, 2) + "× Korvane's time (" + over + "): " + verdict;
}

std::string PartsTable(const Summary& summary) {
  if (summary.kernels.empty()) return "";
  constexpr std::size_t kLabelWidth = 40, kCellWidth = 12;
  std::string table = summary.program + ", ns per leaf, the median " +
                      (summary.orders.size() == 1 ? "at " : "over ") + OrdersText(summary.orders) + ":\n";
  // The heading is two wider than a label because each row below starts with two spaces.
  table += Padded("", kLabelWidth + 2, false);
  for (const KernelSplit& kernel : summary.kernels) table += Padded(kernel.kernel, kCellWidth, true);
  table += '\n';
  for (const Recipe& recipe : kRecipes) {
    std::string line = "  " + Padded(recipe.label, kLabelWidth, false);
    bool any = false;
    for (const KernelSplit& kernel : summary.kernels) {
      // Rows follow the recipe table and look their parts up by key, so the two kernels line up
      // even when one lacks a part.
      const auto part = std::find_if(kernel.parts.begin(), kernel.parts.end(),
                                     [&](const Part& p) { return p.key == recipe.key; });
      const bool missing = std::find(kernel.missing.begin(), kernel.missing.end(), recipe.label) != kernel.missing.end();
      // A row is printed if at least one kernel has the part or lacks its cases. In it, "not
      // timed" marks missing cases and "–" a part that does not apply to that kernel.
      any = any || part != kernel.parts.end() || missing;
      line += Padded(part != kernel.parts.end() ? Fixed(part->ns, 2) : missing ? "not timed" : "–", kCellWidth, true);
    }
    if (any) table += line + '\n';
  }
  std::string rest = "  " + Padded("unattributed", kLabelWidth, false);
  std::string whole = "  " + Padded("the whole", kLabelWidth, false);
  std::string spread = "  " + Padded("its lowest and highest over the orders", kLabelWidth, false);
  for (const KernelSplit& kernel : summary.kernels) {
    rest += Padded(Fixed(kernel.unattributed, 2), kCellWidth, true);
    whole += Padded(Fixed(kernel.time.median, 2), kCellWidth, true);
    // One figure where the ends print alike (one order, or orders that
    // agree to the digit shown), a range otherwise.
    const std::string low = Fixed(kernel.time.low, 1), high = Fixed(kernel.time.high, 1);
    spread += Padded(low == high ? low : low + "–" + high, kCellWidth, true);
  }
  table += rest + '\n' + whole + '\n' + spread + '\n';
  if (std::any_of(summary.kernels.begin(), summary.kernels.end(),
                  [](const KernelSplit& k) { return k.kernel == "Korvane"; }))
    table += "  (–: Korvane's form reads its minors by 4-byte loads, each from the 4-byte store that wrote it)\n";
  std::string limits = "  the limit (the order-4 form's arithmetic alone) ";
  limits += summary.bound ? Fixed(*summary.bound, 2) + " ns a leaf" : "not timed";
  limits += ", the floor ";
  limits += summary.floor ? Fixed(*summary.floor, 2) + " ns" : "not timed";
  if (summary.bound && summary.floor) limits += " (" + Fixed(*summary.floor / *summary.bound, 2) + "× the limit)";
  table += limits + '\n';
  // The absolute value also catches parts that add up to too much: with a median of 2.00 ns, -0.40
  // unattributed is 20 %, above the 15 % allowed, and gets a note.
  for (const KernelSplit& kernel : summary.kernels)
    if (std::fabs(kernel.unattributed) > kUnattributedShare * kernel.time.median)
      table += "  note: " + Fixed(100 * std::fabs(kernel.unattributed) / kernel.time.median, 0) + " % of " +
               kernel.kernel + "'s time is unattributed: the parts do not explain it here\n";
  return table;
}

// The top-level keys are written even without an answer, with null for a figure the run lacks and
// an empty object for no kernels. A part that was not timed is left out of "parts" instead.
std::string Json(const Summary& summary) {
  const auto pair = [](double low, double high) { return "[" + Number(low) + ", " + Number(high) + "]"; };
  std::string json = "{\"program\": " + Quoted(summary.program) + ", \"orders\": [";
  for (std::size_t i = 0; i < summary.orders.size(); ++i) json += (i ? ", " : "") + std::to_string(summary.orders[i]);
  json += "], \"bound\": " + (summary.bound ? Number(*summary.bound) : "null");
  json += ", \"floor\": " + (summary.floor ? Number(*summary.floor) : "null");
  json += ", \"asm_over_korvane\": " + (summary.asmOverKorvane ? Number(summary.asmOverKorvane->median) : "null");
  json += ", \"asm_over_korvane_spread\": " +
          (summary.asmOverKorvane ? pair(summary.asmOverKorvane->low, summary.asmOverKorvane->high) : "null");
  json += ", \"kernels\": {";
  for (std::size_t k = 0; k < summary.kernels.size(); ++k) {
    const KernelSplit& kernel = summary.kernels[k];
    json += (k ? ", " : "") + Quoted(kernel.kernel) + ": {\"median\": " + Number(kernel.time.median) +
            ", \"spread\": " + pair(kernel.time.low, kernel.time.high) + ", \"parts\": {";
    for (std::size_t p = 0; p < kernel.parts.size(); ++p)
      json += (p ? ", " : "") + Quoted(kernel.parts[p].key) + ": " + Number(kernel.parts[p].ns);
    json += "}, \"unattributed\": " + Number(kernel.unattributed) + "}";
  }
  return json + "}}\n";
}

}  // namespace parts
