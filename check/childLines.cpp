/*
 * Both ends of the line protocol between a check's process and its parent. The writers flatten
 * each free text with Field and send the line through WriteLine; ReadChildLines splits it again
 * with Fields. Order carries meaning: a detail belongs to the outcome read just before it, and an
 * outcome closes the step before it.
 */
#include "check/childLines.h"

#include <cstdio>
#include <sstream>

namespace {

// One field: no tab, no line end.
std::string Field(std::string text) {
  // One space for each character, so "a\tb" arrives as "a b". A tab left in would raise the field
  // count, and ReadChildLines drops a line whose count is off.
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

void WriteLine(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  // Standard output into a pipe is buffered in blocks; unflushed lines would be lost in a crash.
  std::fflush(stdout);
}

// Empty fields are kept: "a\t" gives "a" and "". The result has at least one field even for an
// empty line, which the reader's fields[0] relies on.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

}  // namespace

void zelvikCheck::Step(const std::string& what) {
  WriteLine("step\t" + Field(what));
}

void zelvikCheck::WriteOutcome(const Outcome& outcome) {
  WriteLine("outcome\t" + std::string(outcome.passed ? "PASS" : "FAIL") + "\t" + Field(outcome.name) + "\t" +
            Field(outcome.figures));
  for (const std::string& detail : outcome.details) WriteLine("detail\t" + Field(detail));
}

void zelvikCheck::WriteNote(const std::string& text) { WriteLine("note\t" + Field(text)); }

zelvikCheck::ChildLines zelvikCheck::ReadChildLines(const std::string& output) {
  ChildLines read;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a Windows program's line end
    const std::vector<std::string> fields = Fields(line);
    const std::string& tag = fields[0];
    if (tag == "step" && fields.size() == 2) {
      read.lastStep = fields[1];
    } else if (tag == "outcome" && fields.size() == 4 && (fields[1] == "PASS" || fields[1] == "FAIL")) {
      read.outcomes.push_back({fields[2], fields[1] == "PASS", fields[3], {}});
      read.lastStep.clear();
    } else if (tag == "detail" && fields.size() == 2 && !read.outcomes.empty()) {
      read.outcomes.back().details.push_back(fields[1]);
    } else if (tag == "note" && fields.size() == 2) {
      read.notes.push_back(fields[1]);
    }
    // Anything else a library printed is not the report's.
  }
  return read;
}
