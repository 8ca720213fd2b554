// The bench's display reporter with the answer after it: it hands every
// report on to the display (bench/plainCounters.h) and keeps each case's
// median ns per leaf, from which Finish prints the answer line and the parts
// table (split.h) after the library's table, and writes the summary's JSON
// when asked.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/parts/split.h"

class SummaryReporter : public benchmark::BenchmarkReporter {
 public:
  explicit SummaryReporter(benchmark::BenchmarkReporter& display) : display_(display) {}

  bool ReportContext(const Context& context) override { return display_.ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override { display_.Finalize(); }

  // The answer and the table on standard output; the JSON to jsonPath unless
  // it is empty. False when the file cannot be written (said on stderr).
  bool Finish(const std::string& program, const std::string& jsonPath) const;

 private:
  benchmark::BenchmarkReporter& display_;
  parts::Medians medians_;
};
