// The main window: the order box, GO, Clear and the output pane, the GO run
// with its two timed reports, and the compiled determinant kernel.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "mainUnit/calcDeterminant.h"

namespace Ui {
class TForm1;
}
namespace anchors {
class AnchorSet;
}
class MemoLines;
class QResizeEvent;
class QShowEvent;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The compiled kernel (calcDeterminant.h) under the window's name. Uses
  // no state of the window, hence static.
  static float CalcDeterminant(const float* matrix, int n) { return compiledKernel::CalcDeterminant(matrix, n); }

  // Handlers. The button slots call the click handlers inside
  // errorBox::CatchAtBoundary; the handlers themselves throw.
  void FormCreate(QObject* sender);
  void btClearClick(QObject* sender);
  // Reads the order from the order box's committed text (so always 0..17
  // or "Nan", however the text was set and GO pressed), fills a random
  // matrix, prints it, and times both kernels on it. "Nan" raises
  // rtl::EConvertError before anything is printed.
  void btGoClick(QObject* sender);

  // Both timed reports on the same matrix, compiled kernel first; a trap in
  // the first leaves the second out.
  void TimeDeterminants(const float* matrix, int n);
  // The timed reports: one kernel call between two counter readings, then
  // the determinant line and the elapsed-time line. A floating-point trap in
  // the kernel throws (rtl::EMathError) before any line is appended.
  // Virtual so that a test can stand in for kernels at orders too large to
  // wait for.
  virtual void TimeCalcDeterminant(const float* matrix, int n);
  virtual void TimeAsmDeterminant(const float* matrix, int n);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Moves the window to fit the available area of its screen when it does
  // not fit where it is (at the first show: the stored place).
  void showEvent(QShowEvent* event) override;

 private:
  void AddLine(const std::string& line);

  std::unique_ptr<Ui::TForm1> ui;
  std::unique_ptr<MemoLines> lines_;
  std::unique_ptr<anchors::AnchorSet> anchors_;
};
