// The window with both timed reports replaced by a record of what they were
// given: runs at orders whose kernels take too long to wait for (the
// expansion grows with the factorial of the order).
#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>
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
