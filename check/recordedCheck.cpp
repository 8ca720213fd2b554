#include "check/recordedCheck.h"

#include <QList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/errors.h"
#include "runtime/fpuGuard.h"
#include "tests/recordedResultFile.h"

namespace {

std::string Hex(std::uint32_t bits) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(bits));
  return text;
}

}  // namespace

zelvikCheck::Outcome zelvikCheck::RecordedResults(const std::string& name, const QString& file,
                                                  const Routine& routine) {
  Outcome outcome{name, false, {}, {}};
  QList<RecordedLine> lines;
  if (!ReadRecordedResults(file, &lines) || lines.isEmpty()) {
    outcome.figures = "no recorded matrices in " + file.toStdString();
    return outcome;
  }
  int identical = 0, lowest = 99, highest = -1;
  for (const RecordedLine& line : lines) {
    const std::string where = "line " + std::to_string(line.lineNumber) + ", order " + std::to_string(line.n);
    if (!line.read) {
      outcome.details.push_back(where + ": malformed");
      continue;
    }
    lowest = std::min(lowest, line.n);
    highest = std::max(highest, line.n);
    const std::vector<float> matrix = RecordedMatrix(line.elements);
    float determinant = 0.0f;
    try {
      rtl::Guarded([&] { determinant = routine(matrix.data(), line.n); });
    } catch (const rtl::Exception& e) {
      outcome.details.push_back(where + ": " + e.what());
      continue;
    }
    std::uint32_t bits;
    std::memcpy(&bits, &determinant, 4);
    if (bits == line.expected)
      ++identical;
    else
      outcome.details.push_back(where + ": " + Hex(bits) + " where " + Hex(line.expected) + " was recorded");
  }
  outcome.passed = identical == lines.size();
  outcome.figures = std::to_string(identical) + " of " + std::to_string(lines.size()) +
                    " matrices bit-identical (orders " + std::to_string(lowest) + " to " + std::to_string(highest) +
                    ")";
  return outcome;
}
