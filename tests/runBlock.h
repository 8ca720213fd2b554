// The lines one GO run appends to the pane, as a check: the header
// "<n>x<n> Matrix", "Input Matrix", n rows of n "%.2f\t" values, an empty
// line, then per report that ran (Korvane first, then ASM) its determinant
// line and its elapsed-time line.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "runtime/numberFormat.h"

namespace runBlock {

inline int LineCount(int n, int reports) { return n + 3 + 2 * reports; }

// Empty when lines[first, first + LineCount(n, reports)) are the block of a
// run at order n whose first `reports` reports (0, 1 or 2) ran; otherwise
// what is wrong, with the line.
inline QString Problem(const QStringList& lines, int first, int n, int reports) {
  const QString sep = QRegularExpression::escape(QString::fromStdString(rtl::DecimalSeparator()));
  const QRegularExpression row("^(-?\\d+" + sep + "\\d\\d\\t){" + QString::number(n) + "}$");
  const QRegularExpression det("^Determinant of Matrix using (Korvane|ASM) is -?\\d+" + sep + "\\d\\.$");
  const QRegularExpression elapsed("^Elapsed time: \\d+" + sep + "\\d{3} miliseconds\\.$");
  const char* const kernels[] = {"Korvane", "ASM"};

  if (lines.size() < first + LineCount(n, reports))
    return QStringLiteral("%1 lines, the block needs %2 from line %3")
        .arg(lines.size())
        .arg(LineCount(n, reports))
        .arg(first);
  auto at = [&](int i) { return QStringLiteral("line %1: \"%2\"").arg(first + i).arg(lines[first + i]); };
  if (lines[first] != QStringLiteral("%1x%1 Matrix").arg(n)) return at(0);
  if (lines[first + 1] != u"Input Matrix") return at(1);
  for (int r = 0; r < n; ++r)
    if (!row.match(lines[first + 2 + r]).hasMatch()) return at(2 + r);
  if (!lines[first + 2 + n].isEmpty()) return at(2 + n);
  for (int k = 0; k < reports; ++k) {
    const int i = 3 + n + 2 * k;
    const QRegularExpressionMatch match = det.match(lines[first + i]);
    if (!match.hasMatch() || match.captured(1) != QLatin1String(kernels[k])) return at(i);
    if (!elapsed.match(lines[first + i + 1]).hasMatch()) return at(i + 1);
  }
  return QString();
}

}  // namespace runBlock
