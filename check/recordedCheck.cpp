/*
 * Replays recorded matrices through a determinant routine and compares each result with the
 * recorded one. RecordedLines reads and parses the whole resource; RecordedResults walks those
 * lines, runs the routine on the readable ones and gathers the misses as details of one Outcome. A
 * malformed line or an rtl::Exception costs only its own matrix, and the loop goes on.
 */
#include "check/recordedCheck.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "check/childLines.h"
#include "runtime/errors.h"
#include "runtime/fpuGuard.h"
#include "verify/recordedResultsFile.h"

std::vector<recordedResults::Line> zelvikCheck::RecordedLines(const QString& file) {
  QFile resource(file);
  if (!resource.open(QIODevice::ReadOnly)) return {};
  const QByteArray content = resource.readAll();
  return recordedResults::ReadText(std::string_view(content.constData(), std::size_t(content.size()))).lines;
}

zelvikCheck::Outcome zelvikCheck::RecordedResults(const std::string& name, const QString& file,
                                                  const Routine& routine) {
  Outcome outcome{name, false, {}, {}};
  const std::vector<recordedResults::Line> lines = RecordedLines(file);
  if (lines.empty()) {
    outcome.figures = "no recorded matrices in " + file.toStdString();
    return outcome;
  }
  int identical = 0, lowest = 99, highest = -1;
  for (const recordedResults::Line& line : lines) {
    const std::string where = "line " + std::to_string(line.number) + ", order " + std::to_string(line.n);
    if (!line.read) {
      outcome.details.push_back(where + ": malformed");
      continue;
    }
    lowest = std::min(lowest, line.n);
    highest = std::max(highest, line.n);
    const std::vector<float> matrix = recordedResults::Matrix(line.elements);
    float determinant = 0.0f;
    Step("order " + std::to_string(line.n) + ", line " + std::to_string(line.number));
    try {
      rtl::Guarded([&] { determinant = routine(matrix.data(), line.n); });
    } catch (const rtl::Exception& e) {
      outcome.details.push_back(where + ": " + e.what());
      continue;
    }
    std::uint32_t bits;
    // Compares bits, not values: 0.0f and -0.0f are equal as floats but differ here (0x00000000
    // and 0x80000000), and a NaN matches a NaN of the same bits.
    std::memcpy(&bits, &determinant, 4);
    if (bits == line.determinant)
      ++identical;
    else
      outcome.details.push_back(where + ": " + Hex(bits) + " where " + Hex(line.determinant) + " was recorded");
  }
  // Malformed lines and throws count in lines.size() but not in identical, so 63 matches and one
  // malformed line give "63 of 64" and a failure.
  outcome.passed = static_cast<std::size_t>(identical) == lines.size();
  outcome.figures = std::to_string(identical) + " of " + std::to_string(lines.size()) +
                    " matrices bit-identical (orders " + std::to_string(lowest) + " to " + std::to_string(highest) +
                    ")";
  return outcome;
}
