// The report zelvik-check prints: facts about the machine, one line per check
// (PASS or FAIL, its name and its figures, then what failed, indented), and a
// closing verdict. Each line is written at once, so a check that ends the
// process still leaves the lines before it.
#pragma once

#include <string>
#include <vector>

namespace zelvikCheck {

struct Outcome {
  std::string name;                  // e.g. "recorded results, ASM"
  bool passed = false;
  std::string figures;               // e.g. "64 of 64 matrices bit-identical"
  std::vector<std::string> details;  // what failed, one line each
};

class Report {
 public:
  // "<name>: <value>"
  void Fact(const std::string& name, const std::string& value);
  void Add(const Outcome& outcome);
  // The verdict line; the exit status: 0 if every check passed.
  int Finish();

 private:
  int checks_ = 0;
  std::vector<std::string> failed_;
};

}  // namespace zelvikCheck
