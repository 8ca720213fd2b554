// The main window: the order box, GO, Clear and the output pane, the GO run
// with its two timed reports, and the compiled determinant kernel.
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The compiled kernel: the determinant of the n x n row-major matrix.
  // Orders 2, 3 and 4 by fixed formulas, any other order by expansion along
  // row 0 with one minor block per level from the process heap; n <= 1
  // gives 0.0. Uses no state of the window, hence static.
  static float CalcDeterminant(const float* matrix, int n);

  // Handlers.
  void FormCreate(QObject* sender);
  void btClearClick(QObject* sender);
  void btGoClick(QObject* sender);

  // The timed reports: one kernel call between two counter readings, then
  // the determinant line and the elapsed-time line.
  void TimeCalcDeterminant(const float* matrix, int n);
  void TimeAsmDeterminant(const float* matrix, int n);

 private:
  std::unique_ptr<Ui::TForm1> ui;
};
