// The bench's display reporter: the library's own (the one --benchmark_format
// chooses), with the console's counters as plain numbers in the units their
// names say, and each difference counter with its spread.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

class PlainCounters : public benchmark::BenchmarkReporter {
 public:
  PlainCounters();

  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  benchmark::BenchmarkReporter* shown_;  // the library's, which it keeps
  bool console_;
};
