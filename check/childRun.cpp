/*
 * Runs one process to its end, describes a bad ending in `ending`, then matches what the process
 * reported against the expected names. Every expected name gets an outcome, so a crash or a hang
 * cannot make a check vanish from the report.
 */
#include "check/childRun.h"

#include <QProcess>

#include <algorithm>

#include "check/childLines.h"
#include "check/processEnding.h"

namespace {

// How long a stopped process may take to be gone.
constexpr int kStopMs = 10'000;

}  // namespace

std::vector<zelvikCheck::Outcome> zelvikCheck::RunInChild(const QString& program, const QStringList& arguments,
                                                          const std::vector<std::string>& names,
                                                          std::chrono::seconds limit) {
  QProcess child;
  child.setProgram(program);
  child.setArguments(arguments);
  // What the child's libraries print to stderr is not the report's, and may
  // hold paths.
  child.setStandardErrorFile(QProcess::nullDevice());
  child.start(QIODevice::ReadOnly);

  std::string ending;  // empty: exit status 0
  // The limit applies to the start and to the run separately, so a call can last longer than
  // `limit`, with up to kStopMs more after a kill.
  const int limitMs = static_cast<int>(std::chrono::milliseconds(limit).count());
  if (!child.waitForStarted(limitMs)) {
    ending = "its process did not start (" + child.errorString().toStdString() + ")";
  } else if (!child.waitForFinished(limitMs)) {
    child.kill();
    // Waits for the killed process to be gone, so that what it wrote before the kill can still be
    // read below.
    child.waitForFinished(kStopMs);
    ending = "no result within the time limit of " + std::to_string(limit.count()) + " s; its process was stopped";
  } else if (child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0) {
    ending = "its process ended with " + EndingText(child.exitCode(), child.exitStatus() == QProcess::CrashExit);
  }
  const QByteArray output = child.readAllStandardOutput();
  ChildLines read = ReadChildLines(std::string(output.constData(), std::size_t(output.size())));

  std::vector<Outcome> outcomes;
  std::string firstMissing;
  for (const std::string& name : names) {
    const auto reported = std::find_if(read.outcomes.begin(), read.outcomes.end(),
                                       [&](const Outcome& outcome) { return outcome.name == name; });
    if (reported != read.outcomes.end()) {
      outcomes.push_back(*reported);
      // Taken out once matched, so that what remains at the end is only what no expected name
      // claimed, a second outcome of the same name included.
      read.outcomes.erase(reported);
      continue;
    }
    Outcome missing{name, false, {}, {}};
    if (!firstMissing.empty()) {
      missing.figures = "not run: the process ended during \"" + firstMissing + "\"";
    } else {
      // With A, B and C expected and a crash after A's outcome, B gets the ending, the last step
      // and the notes, and C reads as not run during "B".
      firstMissing = name;
      missing.figures = ending.empty() ? "its process ended with exit status 0 but did not report it" : ending;
      if (!read.lastStep.empty()) missing.figures += ", at " + read.lastStep;
      missing.details = read.notes;
    }
    outcomes.push_back(missing);
  }
  // Every check reported, yet the process ended badly, for instance in its clean-up: the last
  // outcome is failed so that the ending is not lost. The test for empty outcomes guards back()
  // when no names were given.
  if (firstMissing.empty() && !ending.empty() && !outcomes.empty()) {
    Outcome& last = outcomes.back();
    last.passed = false;
    last.details.push_back("after it reported, " + ending);
    for (const std::string& note : read.notes) last.details.push_back(note);
  }
  for (const Outcome& other : read.outcomes) outcomes.push_back(other);
  return outcomes;
}
