#include "bench/plainCounters.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>

#include "bench/perCall.h"

namespace {

using Run = benchmark::BenchmarkReporter::Run;

// What the library's console prints in its context when it was built without
// NDEBUG, as Debian builds it.
constexpr char kDebugWarning[] = "Library was built as DEBUG";
constexpr char kDebugNote[] =
    "zelvik-bench: the warning above is about how this Google Benchmark was built: without NDEBUG, so the\n"
    "  library's own checks are on, a few compares each time a case's timer starts, pauses or stops. The\n"
    "  timed loops are this program's code, built optimized: an iteration runs none of those checks, except\n"
    "  where a case pauses its timer inside its loop (some of the GoRun cases), which times two of them a\n"
    "  pause.\n";

// A number in fixed notation with four significant digits (every digit
// before the point of a larger one), with a decimal point whatever the
// locale: std::to_chars ignores it.
std::string Plain(double value) {
  if (value == 0 || !std::isfinite(value)) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
  }
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  const int decimals = std::clamp(3 - exponent, 0, 12);
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr);
}

bool IsDifference(const std::string& name) {
  return std::any_of(std::begin(perCall::kDifferences), std::end(perCall::kDifferences),
                     [&](const char* difference) { return name == difference; });
}

bool IsCentre(const Run& run) {
  return run.run_type == Run::RT_Aggregate && (run.aggregate_name == "median" || run.aggregate_name == "mean");
}

// One counter as the console shows it. A difference counter on a case's
// median or mean carries the standard deviation of its repetitions, and is
// marked within noise when it lies within that of zero; a run without
// repetitions has no spread to show, and says so.
std::string CounterText(const Run& run, const std::string& name, double value, const Run* stddev) {
  if (run.run_type == Run::RT_Aggregate && run.aggregate_unit == benchmark::kPercentage) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, 100 * value, std::chars_format::fixed, 2).ptr) +
           "%";
  }
  std::string text = Plain(value);
  if (!IsDifference(name)) return text;
  if (IsCentre(run) && stddev != nullptr && stddev->counters.count(name) != 0) {
    const double spread = stddev->counters.at(name).value;
    text += " (sd " + Plain(spread) + (std::fabs(value) <= spread ? ": within noise)" : ")");
  } else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) {
    text += " (one repetition: no spread)";
  }
  return text;
}

}  // namespace

PlainCounters::PlainCounters()
    : shown_(benchmark::CreateDefaultDisplayReporter()),
      console_(dynamic_cast<benchmark::ConsoleReporter*>(shown_) != nullptr) {}

bool PlainCounters::ReportContext(const Context& context) {
  if (!console_) return shown_->ReportContext(context);
  // The console writes its context to the error stream: it is caught here,
  // so that the note can follow the library's warning when there is one.
  std::ostream& errors = shown_->GetErrorStream();
  std::ostringstream caught;
  shown_->SetErrorStream(&caught);
  const bool ok = shown_->ReportContext(context);
  shown_->SetErrorStream(&errors);
  errors << caught.str();
  if (caught.str().find(kDebugWarning) != std::string::npos) errors << kDebugNote;
  errors.flush();
  return ok;
}

// The console gets each counter as text at the end of its run's line (where
// the library prints a case's label), not as a counter, which it would print
// in its own notation with the unit of a rate.
void PlainCounters::ReportRuns(const std::vector<Run>& runs) {
  if (!console_) return shown_->ReportRuns(runs);
  const auto stddev = std::find_if(runs.begin(), runs.end(), [](const Run& run) {
    return run.run_type == Run::RT_Aggregate && run.aggregate_name == "stddev";
  });
  std::vector<Run> shown(runs);
  for (Run& run : shown) {
    std::string text;
    for (const auto& [name, counter] : run.counters) {
      if (!text.empty()) text += ' ';
      text += name + '=' + CounterText(run, name, counter.value, stddev == runs.end() ? nullptr : &*stddev);
    }
    if (!run.report_label.empty()) text += (text.empty() ? "" : " ") + run.report_label;
    run.report_label = text;
    run.counters.clear();
  }
  shown_->ReportRuns(shown);
}

void PlainCounters::Finalize() { shown_->Finalize(); }
