// The lines a check's own process writes on its standard output for
// zelvik-check to read (checks.h runs each check in a process of its own):
// one line each, a tag, a tab and tab-separated fields.
//
//   step     <what the check does next>             before each call that may fail
//   outcome  <PASS|FAIL> <name> <figures>           a check's result
//   detail   <text>                                 under the last outcome
//   note     <text>                                 what the process saw as it failed
//
// Written at once and flushed, so that the lines before a crash are read.
#pragma once

#include <string>
#include <vector>

#include "check/report.h"

namespace zelvikCheck {

// The check does `what` next.
void Step(const std::string& what);
void WriteOutcome(const Outcome& outcome);
// For the fault hooks; `text` must already be one line.
void WriteNote(const std::string& text);

// What the parent read from a check's process.
struct ChildLines {
  std::vector<Outcome> outcomes;
  std::string lastStep;  // of the check after the last outcome; empty if none
  std::vector<std::string> notes;
};
ChildLines ReadChildLines(const std::string& output);

}  // namespace zelvikCheck
