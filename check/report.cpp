/*
 * Formats the report's lines and keeps the tallies behind its verdict. Facts, outcomes, skips and
 * the verdict go out through Print, the one place that redacts, so a new kind of line should use
 * it too. Finish sums up what Add and Skip have counted so far and therefore comes last.
 */
#include "check/report.h"

#include <cstdio>
#include <utility>

std::string zelvikCheck::Hex(std::uint32_t word) {
  // "0x", eight digits and the terminating zero: 11 characters.
  char text[11];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(word));
  return text;
}

zelvikCheck::Report::Report(Redaction redaction) : redaction_(std::move(redaction)) {}

void zelvikCheck::Report::Print(const std::string& line) const {
  std::fputs((redaction_.Apply(line) + "\n").c_str(), stdout);
  // Flushed line by line, so that what is already printed survives if the process ends abruptly in
  // a later check.
  std::fflush(stdout);
}

void zelvikCheck::Report::Fact(const std::string& name, const std::string& value) { Print(name + ": " + value); }

void zelvikCheck::Report::Add(const Outcome& outcome) {
  ++checks_;
  if (!outcome.passed) failed_.push_back(outcome.name);
  Print((outcome.passed ? "PASS  " : "FAIL  ") + outcome.name + ": " + outcome.figures);
  // A handful of details is enough to tell the fault; the rest are counted.
  constexpr std::size_t kMostDetails = 5;
  // With 8 details, five are printed and then "and 3 more".
  for (std::size_t i = 0; i < outcome.details.size() && i < kMostDetails; ++i) Print("      " + outcome.details[i]);
  if (outcome.details.size() > kMostDetails)
    Print("      and " + std::to_string(outcome.details.size() - kMostDetails) + " more");
}

void zelvikCheck::Report::Skip(const std::string& name, const std::string& why) {
  ++skipped_;
  Print("SKIP  " + name + ": " + why);
}

int zelvikCheck::Report::Finish() {
  // Skipped checks are named apart; they count neither as passed nor as failed.
  const std::string skipped =
      skipped_ == 0 ? "" : " (" + std::to_string(skipped_) + " skipped: " + (skipped_ == 1 ? "it has" : "they have") +
                               " no form on this OS)";
  if (failed_.empty()) {
    Print("verdict: PASS, all " + std::to_string(checks_) + " checks passed" + skipped);
    return 0;
  }
  std::string names;
  for (const std::string& name : failed_) names += (names.empty() ? "" : "; ") + name;
  Print("verdict: FAIL, " + std::to_string(failed_.size()) + " of " + std::to_string(checks_) +
        " checks failed (" + names + ")" + skipped);
  return 1;
}
