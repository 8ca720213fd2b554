// One part of the checks in a process of its own: whatever its code does (a
// crash, std::terminate, a hang), each of its checks ends as an outcome.
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <string>
#include <vector>

#include "check/report.h"

namespace zelvikCheck {

// Runs `program` with `arguments` (a check's process: check/childLines.h)
// and waits for it at most `limit`, then stops it. The outcomes of `names`,
// in their order: those the process reported; where it ended otherwise than
// with exit status 0, the first it did not report fails with how it ended
// (and the step it was at, and what it noted), the later ones as not run,
// or, if it reported them all, the last fails with that ending added. An
// outcome reported under another name follows, as reported.
std::vector<Outcome> RunInChild(const QString& program, const QStringList& arguments,
                                const std::vector<std::string>& names, std::chrono::seconds limit);

}  // namespace zelvikCheck
