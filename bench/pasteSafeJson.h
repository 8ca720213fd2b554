// The bench's JSON file without the machine's name: Google Benchmark's own
// JSON reporter, whose context names the host, with that one value replaced
// by "<machine>". The rest of the file is the library's, byte for byte.
// (The executable's path in the context is the program's file name already:
// main passes the library no other.)
#pragma once

#include <benchmark/benchmark.h>

#include <string>

class PasteSafeJson : public benchmark::JSONReporter {
 public:
  bool ReportContext(const Context& context) override;
};

// The library's context text with the value of its "host_name" member
// replaced by "<machine>"; any other text as it is.
std::string WithoutHostName(const std::string& contextJson);
