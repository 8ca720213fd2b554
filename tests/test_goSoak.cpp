// Five hundred GO runs at order 8 in one window, with both real kernels: the
// pane holds exactly the lines the runs appended, no heap block is left, and
// resident memory grows by no more than the pane's text costs.
//
// The pane's own cost is measured, not guessed: a fresh process of this
// program appends the same lines, one Add each, to the pane of a window that
// runs nothing, and its growth is subtracted. A second process, because the
// heap's history shapes how much a growth costs in resident pages: memory
// freed in the soak would serve the pane's growth for free in the same
// process. Both processes start alike, QApplication and one window.
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QtTest>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "components/memoLines.h"
#include "mainUnit/mainUnit.h"
#include "platform/heapTracking.h"
#include "runtime/numberFormat.h"
#include "tests/formDriver.h"
#include "tests/processMemory.h"
#include "tests/runBlock.h"

using namespace formDriver;

namespace {

constexpr int kOrder = 8;
constexpr int kRuns = 500;
constexpr int kWarmUpRuns = 20;  // lazily loaded code, first layouts, caches
constexpr int kLinesPerRun = kOrder + 7;
constexpr int kWarmUpLines = 1 + kWarmUpRuns * kLinesPerRun;  // with the start-up empty line
constexpr std::int64_t kAllowedGrowth = 1024 * 1024;

const char kPaneAlone[] = "--pane-alone";

// The other process: appends the lines of `path` (the start-up empty line
// first) to a fresh window's pane, and prints the resident growth over the
// lines past the warm-up.
int PaneAlone(const char* path) {
  QFile file(QString::fromLocal8Bit(path));
  if (!file.open(QIODevice::ReadOnly)) return 2;
  const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
  TForm1 window;
  if (!ShowActive(window)) return 3;
  MemoLines pane(Pane(window));
  for (int i = 1; i < kWarmUpLines; ++i) pane.Add(lines[i]);
  const std::int64_t start = processMemory::ResidentBytes();
  for (int i = kWarmUpLines; i < lines.size(); ++i) pane.Add(lines[i]);
  const std::int64_t growth = processMemory::ResidentBytes() - start;
  if (Pane(window)->toPlainText().split(u'\n') != lines) return 4;
  std::printf("%lld\n", static_cast<long long>(growth));
  return 0;
}

}  // namespace

class TestGoSoak : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { rtl::InitFormatSettings(); }

  void fiveHundredRuns() {
    TForm1 form;
    QVERIFY(ShowActive(form));
    TypeOrder(OrderBox(form), QString::number(kOrder));

    // Nothing between the readings but the runs: the pane is read after.
    for (int run = 0; run < kWarmUpRuns; ++run) Click(form, "btGo");
      const std::int64_t soakStart = processMemory::ResidentBytes();
    for (int run = kWarmUpRuns; run < kRuns; ++run) Click(form, "btGo");
    const std::int64_t soakGrowth = processMemory::ResidentBytes() - soakStart;
    QVERIFY(soakStart > 0);
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));

    // One empty line from start-up, then each run's block.
    const QString text = Pane(form)->toPlainText();
    const QStringList lines = text.split(u'\n');
    QCOMPARE(lines.size(), 1 + kRuns * kLinesPerRun);
    QCOMPARE(lines.front(), QString());
    for (int run = 0; run < kRuns; ++run) {
      const QString problem = runBlock::Problem(lines, 1 + run * kLinesPerRun, kOrder, 2);
      QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("run %1: ").arg(run + 1) + problem));
    }

    // The same lines in a pane alone.
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(text.toUtf8());
    file.close();
    QProcess paneAlone;
    paneAlone.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    paneAlone.start(QCoreApplication::applicationFilePath(), {kPaneAlone, file.fileName()});
    QVERIFY(paneAlone.waitForFinished(120000));
    QCOMPARE(paneAlone.exitStatus(), QProcess::NormalExit);
    QCOMPARE(paneAlone.exitCode(), 0);
    bool read = false;
    const std::int64_t paneGrowth = paneAlone.readAllStandardOutput().trimmed().toLongLong(&read);
    QVERIFY(read);

    qInfo("%d runs at order %d, %d lines; resident growth over runs %d..%d: %lld bytes with the runs, "
          "%lld bytes for the same lines alone, difference %lld bytes",
          kRuns, kOrder, int(lines.size()), kWarmUpRuns + 1, kRuns, static_cast<long long>(soakGrowth),
          static_cast<long long>(paneGrowth), static_cast<long long>(soakGrowth - paneGrowth));
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed memory in quarantine, so resident memory
    // grows there by design; its leak check stands in for this one.
    QVERIFY2(soakGrowth - paneGrowth < kAllowedGrowth,
             qPrintable(QStringLiteral("%1 bytes beyond the pane's").arg(soakGrowth - paneGrowth)));
#endif
  }
};

int main(int argc, char* argv[]) {
  // The pane's large arrays cost alike in both processes.
  processMemory::FixAllocatorThresholds();
  QApplication app(argc, argv);
  rtl::InitFormatSettings();
  if (argc > 2 && std::strcmp(argv[1], kPaneAlone) == 0) return PaneAlone(argv[2]);
  TestGoSoak test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_goSoak.moc"
