// Both routines against the results recorded in verify/recorded/, which
// zelvik-check carries as resources (:/recorded/<file>): bit for bit.
#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "check/report.h"
#include "verify/recordedResultsFile.h"

namespace zelvikCheck {

inline constexpr char kRecordedAsm[] = "recorded results, ASM";
inline constexpr char kRecordedKorvane[] = "recorded results, Korvane";

// The determinant a routine gives, called as the window calls it.
using Routine = std::function<float(const float* matrix, int n)>;

// Every matrix of the recorded file through `routine`, inside the trap
// guard; fails on any result that differs, a line that cannot be read, or a
// file without matrices.
Outcome RecordedResults(const std::string& name, const QString& file, const Routine& routine);

// The matrix lines of a recorded file among the program's resources (a
// ":/" path), read or not; none when it cannot be opened.
std::vector<recordedResults::Line> RecordedLines(const QString& file);

}  // namespace zelvikCheck
