// The report zelvik-check prints: facts about the build and the machine, one
// line per check (PASS or FAIL, its name and its figures, then what failed,
// indented; SKIP for a check this OS has no form of), and a closing verdict.
// Each line is written at once, and none holds a path into the machine's
// folders, the user's name or the machine's: the report goes into a public
// issue.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/redaction.h"

namespace zelvikCheck {

struct Outcome {
  std::string name;                  // e.g. "recorded results, ASM"
  bool passed = false;
  std::string figures;               // e.g. "64 of 64 matrices bit-identical"
  std::vector<std::string> details;  // what failed, one line each
};

// A 32-bit word as the report writes it, "0x" and eight hex digits: a
// result's bits, an exception code.
std::string Hex(std::uint32_t word);

class Report {
 public:
  explicit Report(Redaction redaction);

  // "<name>: <value>"
  void Fact(const std::string& name, const std::string& value);
  void Add(const Outcome& outcome);
  // A check not run here, and why.
  void Skip(const std::string& name, const std::string& why);
  // The verdict line; the exit status: 0 if every check run passed, else 1.
  int Finish();

 private:
  void Print(const std::string& line) const;

  Redaction redaction_;
  int checks_ = 0;
  int skipped_ = 0;
  std::vector<std::string> failed_;
};

}  // namespace zelvikCheck
