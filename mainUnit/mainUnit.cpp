#include "mainUnit/mainUnit.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>
#include <cstddef>
#include <string>

#include "components/anchors.h"
#include "components/errorBox.h"
#include "components/memoLines.h"
#include "components/windowPlace.h"
#include "kernels/asmDeterminant.h"
#include "mainUnit/randomMatrix.h"
#include "platform/target.h"
#include "platform/win32.h"
#include "runtime/fpuGuard.h"
#include "runtime/intParse.h"
#include "runtime/numberFormat.h"
#include "runtime/random.h"
#include "ui_mainUnit.h"

namespace {

// Where the window opens: the stored form holds it, but uic applies only
// the size of a top-level form.
constexpr int kStoredLeft = 322;
constexpr int kStoredTop = 255;

// Counter ticks to milliseconds in zelvik::SingleEval, one rounding per
// step: float on x86-64, extended on the x87.
double Milliseconds(const LARGE_INTEGER& start, const LARGE_INTEGER& stop, const LARGE_INTEGER& frequency) {
  using Single = zelvik::SingleEval;
  Single ms = static_cast<Single>(stop.QuadPart - start.QuadPart);
  ms = ms * static_cast<Single>(1000);
  ms = ms / static_cast<Single>(frequency.QuadPart);
  return static_cast<double>(ms);
}

// One kernel call between two counter readings, under the trap guard.
template <class Kernel>
void TimeKernel(Kernel kernel, float& determinant, double& milliseconds) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER start;
  LARGE_INTEGER stop;
  rtl::Guarded([&] {
    QueryPerformanceCounter(&start);
    determinant = kernel();
    QueryPerformanceCounter(&stop);
    milliseconds = Milliseconds(start, stop, frequency);
  });
}

std::string DeterminantLine(const char* kernelName, float determinant) {
  return std::string("Determinant of Matrix using ") + kernelName + " is " +
         rtl::FormatFixed(static_cast<double>(determinant), 1) + ".";
}

std::string ElapsedLine(double milliseconds) {
  return "Elapsed time: " + rtl::FormatFixed(milliseconds, 3) + " miliseconds.";
}

// A tab stop every eight average character widths of the pane's font, as in
// a Windows edit control (32 dialog units of a quarter width each); with
// Qt's 80 px a matrix row wraps from order 10 up.
void FitTabStop(QPlainTextEdit* pane) { pane->setTabStopDistance(8 * QFontMetricsF(pane->font()).averageCharWidth()); }

// Refits the tab stop of the pane it watches whenever the pane's font changes.
class TabStopFollowsFont : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FontChange) FitTabStop(static_cast<QPlainTextEdit*>(watched));
    return false;
  }
};

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TForm1>()) {
  ui->setupUi(this);
  move(kStoredLeft, kStoredTop);
  // A label sizes itself to its caption from its stored top-left corner, so
  // the caption shows whole in whatever font the system gives. Its right
  // edge keeps the stored gap to the order box: a wider caption moves the
  // label left, down to the form's edge, and only a caption too wide for
  // that is cut. Likewise its bottom stays above the pane: a taller caption
  // moves it up, down to the form's top edge, and only then is it cut.
  QLabel* label = ui->lblmatOrder;
  const int labelLimit = label->geometry().right() + 1;  // the box's left edge less the stored gap
  const int labelBottomLimit = ui->Memo->y();
  const QSize caption = label->sizeHint();
  const int labelLeft = std::max(0, std::min(label->x(), labelLimit - caption.width()));
  const int labelTop = std::max(0, std::min(label->y(), labelBottomLimit - caption.height()));
  label->setGeometry(labelLeft, labelTop, std::min(caption.width(), labelLimit - labelLeft),
                     std::min(caption.height(), labelBottomLimit - labelTop));
  // The pane draws with its style sheet's font, applied when it is polished.
  ui->Memo->ensurePolished();
  FitTabStop(ui->Memo);
  ui->Memo->installEventFilter(new TabStopFollowsFont(ui->Memo));
  lines_ = std::make_unique<MemoLines>(ui->Memo);
  anchors_ = std::make_unique<anchors::AnchorSet>(this);
  connect(ui->btGo, &QPushButton::clicked, this,
          [this] { errorBox::CatchAtBoundary([this] { btGoClick(ui->btGo); }); });
  connect(ui->btClear, &QPushButton::clicked, this,
          [this] { errorBox::CatchAtBoundary([this] { btClearClick(ui->btClear); }); });
  FormCreate(this);
}

TForm1::~TForm1() = default;

void TForm1::FormCreate(QObject*) { setWindowTitle(windowTitle() + QString::fromLatin1(zelvik::kTargetSuffix)); }

void TForm1::btClearClick(QObject*) { lines_->Clear(); }

void TForm1::btGoClick(QObject*) {
  rtl::TRandom random;
  random.Seed(GetTickCount());
  // The text as the box shows it once left: a press that moves no focus
  // (keyboard, accessibility, automation) reads what a click would.
  ui->spnMatOrder->CommitText();
  const int n = rtl::StrToInt(ui->spnMatOrder->text().toStdString());

  // Not cleared: the fill writes every element.
  const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(n) * n;
  const std::unique_ptr<float[]> matrix(new float[count]);
  float* elements = matrix.get();
  rtl::Guarded([&] { FillRandomMatrix(elements, n, random); });

  AddLine(std::to_string(n) + "x" + std::to_string(n) + " Matrix");
  AddLine("Input Matrix");
  for (int r = 0; r < n; ++r) {
    std::string row;
    for (int c = 0; c < n; ++c) {
      row += rtl::FormatFixed(static_cast<double>(elements[static_cast<std::ptrdiff_t>(r) * n + c]), 2);
      row += '\t';
    }
    AddLine(row);
  }
  AddLine("");
  TimeDeterminants(elements, n);
}

void TForm1::TimeDeterminants(const float* matrix, int n) {
  TimeCalcDeterminant(matrix, n);
  TimeAsmDeterminant(matrix, n);
}

void TForm1::TimeCalcDeterminant(const float* matrix, int n) {
  float determinant = 0.0f;
  double milliseconds = 0.0;
  TimeKernel([&] { return CalcDeterminant(matrix, n); }, determinant, milliseconds);
  AddLine(DeterminantLine("Korvane", determinant));
  AddLine(ElapsedLine(milliseconds));
}

void TForm1::TimeAsmDeterminant(const float* matrix, int n) {
  const std::size_t count = AsmCount(n);
  float determinant = 0.0f;
  double milliseconds = 0.0;
  TimeKernel([&] { return AsmDeterminant(matrix, count); }, determinant, milliseconds);
  AddLine(DeterminantLine("ASM", determinant));
  AddLine(ElapsedLine(milliseconds));
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (anchors_) anchors_->Apply(event->size());
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window exists by now: its frame is known where the platform reports
  // one (else the frame is the bare geometry), and so is its screen. pos() is
  // the frame's corner; frameGeometry() may still put the frame around the
  // stored place rather than at it.
  const QRect outer(pos(), frameGeometry().size());
  QScreen* onScreen = QGuiApplication::screenAt(outer.center());
  if (!onScreen) onScreen = screen();
  const QPoint place = windowPlace::Fit(outer.topLeft(), outer.size(), onScreen->availableGeometry());
  if (place != outer.topLeft()) move(place);
}

void TForm1::AddLine(const std::string& line) { lines_->Add(QString::fromStdString(line)); }
