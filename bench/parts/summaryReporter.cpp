/*
 * Gathers one ns-per-leaf figure per case while the runs pass through to the display. ReportRuns
 * fills medians_ and Finish only reads it, so Finish belongs after the last report.
 */
#include "bench/parts/summaryReporter.h"

#include <cstdio>
#include <fstream>

#include "bench/perCall.h"

#if defined(_WIN32)
#include <windows.h>
#endif

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // The median of the repetitions, or a run's only figure.
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    // With repetitions, the single iterations are passed over, so a case adds its median alone.
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    const auto leaf = run.counters.find(perCall::kNsPerLeaf);
    if ((median || single) && leaf != run.counters.end() && !run.error_occurred)
      medians_.Add(run.run_name.str(), leaf->second.value);
  }
  display_.ReportRuns(runs);
}

bool SummaryReporter::Finish(const std::string& program, const std::string& jsonPath) const {
  const parts::Summary summary = parts::Split(program, medians_);
#if defined(_WIN32)
  // The answer has a × and a –: the console shows UTF-8 as UTF-8.
  SetConsoleOutputCP(CP_UTF8);
#endif
  std::printf("\n%s\n\n%s", parts::AnswerLine(summary).c_str(), parts::PartsTable(summary).c_str());
  std::fflush(stdout);
  if (jsonPath.empty()) return true;
  std::ofstream file(jsonPath, std::ios::binary);
  file << parts::Json(summary);
  // Closing flushes the buffer, so the test below also catches a write that fails this late, as
  // well as a failed open.
  file.close();
  if (!file) {
    std::fprintf(stderr, "zelvik-bench: could not write the summary to %s\n", jsonPath.c_str());
    return false;
  }
  return true;
}
