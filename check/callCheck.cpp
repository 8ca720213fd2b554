/*
 * Puts each readable recorded matrix through checkedCall::Call and folds the records into one
 * outcome. A call is clean when Faults gives an empty text for its record; otherwise each line of
 * that text becomes a detail naming the order and the recorded line.
 */
#include "check/callCheck.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <vector>

#include "check/childLines.h"
#include "check/recordedCheck.h"

zelvikCheck::Outcome zelvikCheck::CheckedCalls(checkedCall::Entry vector, const QString& file) {
  Outcome outcome{kCheckedCall, false, {}, {}};
  const std::vector<recordedResults::Line> lines = RecordedLines(file);
  if (lines.empty()) {
    outcome.figures = "no recorded matrices in " + file.toStdString();
    return outcome;
  }
  // With no readable line the bounds stay at 99 and -1, and `calls` at 0 is what fails the check.
  int calls = 0, clean = 0, lowest = 99, highest = -1;
  QList<QByteArray> kept;  // what the calls kept, by name
  for (const recordedResults::Line& line : lines) {
    if (!line.read) continue;
    const std::vector<float> matrix = recordedResults::Matrix(line.elements);
    Step("the checked call of order " + std::to_string(line.n) + ", line " + std::to_string(line.number));
    const checkedCall::Record record = checkedCall::Call(vector, matrix.data(), AsmCount(line.n));
    ++calls;
    lowest = std::min(lowest, line.n);
    highest = std::max(highest, line.n);
    // The names come from the first record that has any; later records add nothing, so the figures
    // take them as the same for each call.
    if (kept.isEmpty())
      for (const checkedCall::Kept& k : record.kept) {
        QByteArray name = k.name;
        // A value kept in two halves, "X low" and "X high", is listed once, as "X".
        if (name.endsWith(" low") || name.endsWith(" high")) name.truncate(name.lastIndexOf(' '));
        if (!kept.contains(name)) kept.append(name);
      }
    const QByteArray faults = checkedCall::Faults("AsmDeterminant", record, checkedCall::kX87Results,
                                                  [](const QByteArray&) { return false; });
    if (faults.isEmpty()) {
      ++clean;
      continue;
    }
    // Split here because a detail travels as a single line: Field would turn the line ends into
    // spaces and run the faults together.
    for (const QByteArray& fault : faults.split('\n'))
      outcome.details.push_back("order " + std::to_string(line.n) + ", line " + std::to_string(line.number) +
                                ": " + fault.toStdString());
  }
  outcome.passed = calls > 0 && clean == calls;
  outcome.figures = std::to_string(clean) + " of " + std::to_string(calls) + " calls (orders " +
                    std::to_string(lowest) + " to " + std::to_string(highest) + ") kept " +
                    kept.join(", ").toStdString() +
                    (checkedCall::kX87Results == 0 ? ", the x87 stack as it was" : ", the x87 stack as it was but for the result") +
                    " and " + std::to_string(checkedCall::kStackBytes) +
                    " bytes of stack canaries in the caller's frame";
  return outcome;
}
