#include "bench/goRunCases.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "bench/perCall.h"
#include "bench/use.h"
#include "components/memoLines.h"
#include "components/spinEdit.h"
#include "mainUnit/mainUnit.h"
#include "mainUnit/randomMatrix.h"
#include "platform/win32.h"
#include "runtime/fpuGuard.h"
#include "runtime/numberFormat.h"
#include "runtime/random.h"

namespace {

constexpr int kGoOrder = 10;
// Report values of the usual size at order 10: a determinant of 18 integer
// digits, a time of a few milliseconds.
constexpr double kReportDeterminant = -431872954823371776.0;
constexpr double kReportMilliseconds = 7.697;

// The window with both timed reports left out: btGoClick does everything
// else a GO press does.
class ReportlessForm : public TForm1 {
 public:
  void TimeCalcDeterminant(const float*, int) override {}
  void TimeAsmDeterminant(const float*, int) override {}
};

// A shown window, so that the pane lays out and scrolls as in a real run.
std::unique_ptr<ReportlessForm> ShownForm() {
  auto form = std::make_unique<ReportlessForm>();
  form->show();
  return form;
}

QPlainTextEdit* PaneOf(const QWidget& form) { return form.findChild<QPlainTextEdit*>(QStringLiteral("Memo")); }

// The GO run's steps besides the kernel calls and their timing, as
// btGoClick and the two timed reports take them.
struct GoRunSteps {
  int n;
  std::unique_ptr<float[]> matrix;

  explicit GoRunSteps(int order) : n(order), matrix(new float[static_cast<std::size_t>(order) * order]) {}

  void Fill() {
    rtl::TRandom random;
    random.Seed(GetTickCount());
    float* elements = matrix.get();
    rtl::Guarded([&] { FillRandomMatrix(elements, n, random); });
  }

  // The pane's lines of one run: the heading, the matrix, an empty line and
  // the four report lines.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    lines.push_back(std::to_string(n) + "x" + std::to_string(n) + " Matrix");
    lines.push_back("Input Matrix");
    for (int r = 0; r < n; ++r) {
      std::string row;
      for (int c = 0; c < n; ++c) {
        row += rtl::FormatFixed(static_cast<double>(matrix[static_cast<std::size_t>(r) * n + c]), 2);
        row += '\t';
      }
      lines.push_back(row);
    }
    lines.push_back("");
    for (const char* kernel : {"Korvane", "ASM"}) {
      lines.push_back(std::string("Determinant of Matrix using ") + kernel + " is " +
                      rtl::FormatFixed(kReportDeterminant, 1) + ".");
      lines.push_back("Elapsed time: " + rtl::FormatFixed(kReportMilliseconds, 3) + " miliseconds.");
    }
    return lines;
  }
};

void Append(MemoLines& pane, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) pane.Add(QString::fromStdString(line));
}

// All of it, on the real pane through the pane's line adaptor. Each run
// appends to an empty pane, as the first after Clear does.
void GoRunWork(benchmark::State& state) {
  const auto form = ShownForm();
  MemoLines pane(PaneOf(*form));
  GoRunSteps run(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    run.Fill();
    Append(pane, run.Lines());
    state.PauseTiming();
    pane.Clear();
    state.ResumeTiming();
  }
  state.counters[perCall::kNsPerCall] = perCall::NsPer(1.0);
}

// The steps one by one: where the time of the whole goes.
void GoRunFill(benchmark::State& state) {
  GoRunSteps run(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    run.Fill();
    benchmark::ClobberMemory();
  }
  state.counters[perCall::kNsPerCall] = perCall::NsPer(1.0);
}

void GoRunFormat(benchmark::State& state) {
  GoRunSteps run(static_cast<int>(state.range(0)));
  run.Fill();
  for (auto _ : state) {
    const std::vector<std::string> lines = run.Lines();
    bench::Use(lines.data());
  }
  state.counters[perCall::kNsPerCall] = perCall::NsPer(1.0);
}

void GoRunAppend(benchmark::State& state) {
  const auto form = ShownForm();
  MemoLines pane(PaneOf(*form));
  GoRunSteps run(static_cast<int>(state.range(0)));
  run.Fill();
  const std::vector<std::string> lines = run.Lines();
  for (auto _ : state) {
    Append(pane, lines);
    state.PauseTiming();
    pane.Clear();
    state.ResumeTiming();
  }
  state.counters[perCall::kNsPerCall] = perCall::NsPer(1.0);
}

// What the pane does with a run's lines once the handler has returned: in
// the next turn of the event loop it lays out what it shows, scrolls to the
// last line and paints.
void GoRunPaneUpdate(benchmark::State& state) {
  const auto form = ShownForm();
  MemoLines pane(PaneOf(*form));
  GoRunSteps run(static_cast<int>(state.range(0)));
  run.Fill();
  const std::vector<std::string> lines = run.Lines();
  QCoreApplication::processEvents();
  for (auto _ : state) {
    state.PauseTiming();
    Append(pane, lines);
    state.ResumeTiming();
    QCoreApplication::processEvents();
    state.PauseTiming();
    pane.Clear();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters[perCall::kNsPerCall] = perCall::NsPer(1.0);
}

void GoRunHandler(benchmark::State& state) {
  const auto form = ShownForm();
  form->findChild<TSpinEdit*>(QStringLiteral("spnMatOrder"))->setValue(static_cast<double>(state.range(0)));
  for (auto _ : state) {
    form->btGoClick(nullptr);
    state.PauseTiming();
    form->btClearClick(nullptr);
    state.ResumeTiming();
  }
  state.counters[perCall::kNsPerCall] = perCall::NsPer(1.0);
}

}  // namespace

void RegisterGoRunCases() {
  benchmark::RegisterBenchmark("GoRunWork", GoRunWork)->Arg(kGoOrder);
  benchmark::RegisterBenchmark("GoRunFill", GoRunFill)->Arg(kGoOrder);
  benchmark::RegisterBenchmark("GoRunFormat", GoRunFormat)->Arg(kGoOrder);
  benchmark::RegisterBenchmark("GoRunAppend", GoRunAppend)->Arg(kGoOrder);
  benchmark::RegisterBenchmark("GoRunHandler", GoRunHandler)->Arg(kGoOrder);
  benchmark::RegisterBenchmark("GoRunPaneUpdate", GoRunPaneUpdate)->Arg(kGoOrder);
}
