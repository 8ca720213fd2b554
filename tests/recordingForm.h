// The window with its timed reports taken over by a test: RecordingForm
// replaces both with a record of what they were given, for runs at orders
// whose kernels take too long to wait for (the expansion grows with the
// factorial of the order); OverwritingForm runs the real ones on a matrix of
// the test's.
#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <vector>

#include "mainUnit/mainUnit.h"

class RecordingForm : public TForm1 {
 public:
  struct Report {
    QString kernel;
    int order;
    std::vector<float> matrix;
    QString focus;  // the focused control's name when the report ran
  };
  std::vector<Report> reports;

  void TimeCalcDeterminant(const float* matrix, int n) override { Record("Korvane", matrix, n); }
  void TimeAsmDeterminant(const float* matrix, int n) override { Record("ASM", matrix, n); }

 private:
  void Record(const char* kernel, const float* matrix, int n) {
    const std::size_t count = n > 0 ? static_cast<std::size_t>(n) * static_cast<std::size_t>(n) : 0;
    const QWidget* focus = QApplication::focusWidget();
    reports.push_back({QString::fromLatin1(kernel), n, std::vector<float>(matrix, matrix + count),
                       focus ? focus->objectName() : QString()});
  }
};

// The window with its real timed reports, run on a matrix of the test's:
// as the report named `overwriteAt` is entered, the GO run's buffer is
// overwritten with `matrix` (n*n values for the run's order n), so that one
// report, or both, compute on it. `reports` lists the reports entered, in
// order; `onReport`, when set, sees the run's buffer first.
class OverwritingForm : public TForm1 {
 public:
  QString overwriteAt = QStringLiteral("Korvane");
  std::vector<float> matrix;
  QStringList reports;
  std::function<void(const float* buffer)> onReport;

  void TimeCalcDeterminant(const float* buffer, int n) override {
    Enter("Korvane", buffer, n);
    TForm1::TimeCalcDeterminant(buffer, n);
  }
  void TimeAsmDeterminant(const float* buffer, int n) override {
    Enter("ASM", buffer, n);
    TForm1::TimeAsmDeterminant(buffer, n);
  }

 private:
  void Enter(const char* kernel, const float* buffer, int n) {
    reports << QString::fromLatin1(kernel);
    if (onReport) onReport(buffer);
    // Lent read-only, but the run's own writable block.
    if (reports.last() == overwriteAt && matrix.size() == static_cast<std::size_t>(n) * static_cast<std::size_t>(n))
      std::copy(matrix.begin(), matrix.end(), const_cast<float*>(buffer));
  }
};
