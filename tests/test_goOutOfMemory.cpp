// A GO run at order 7 whose k-th heap request fails, for every request the
// run makes: the error box says "Out of memory", every heap block is
// returned, the pane keeps the lines written before the failing report, and
// the next run is whole.
#include <QtTest>
#include <cstdint>
#include <memory>

#include "mainUnit/mainUnit.h"
#include "platform/heapTracking.h"
#include "runtime/numberFormat.h"
#include "tests/boxDriver.h"
#include "tests/formDriver.h"
#include "tests/runBlock.h"

using namespace formDriver;

namespace {

constexpr int kOrder = 7;

// Heap blocks one kernel takes at order n: one minor per expansion level
// above the order-4 formula.
std::uint64_t ExpansionBlocks(int n) { return n <= 4 ? 0 : 1 + std::uint64_t(n) * ExpansionBlocks(n - 1); }

}  // namespace

class TestGoOutOfMemory : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { rtl::InitFormatSettings(); }
  void cleanup() { platform::FailHeapRequest(0); }

  void eachFailingRequest() {
    TForm1 form;
    QVERIFY(ShowActive(form));
    TypeOrder(OrderBox(form), QString::number(kOrder));
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));

    // One normal run: its requests, Korvane's first.
    std::uint64_t requests = 0;
    {
      const platform::HeapRequestCount count;
      Click(form, "btGo");
      requests = count.Requests();
    }
    const std::uint64_t korvaneRequests = ExpansionBlocks(kOrder);
    QCOMPARE(requests, 2 * korvaneRequests);  // 50 per kernel
    QCOMPARE(platform::HeapLiveBlocks(), std::uint64_t(0));

    for (std::uint64_t k = 1; k <= requests; ++k) {
      const QString at = QStringLiteral("request %1 of %2 failing").arg(k).arg(requests);
      Click(form, "btClear");  // the failing run's lines start at line 0
      platform::FailHeapRequest(k);
      {
        boxDriver::BoxDriver driver(boxDriver::Answer::Ok);
        Click(form, "btGo");
        QVERIFY2(driver.seen.shown, qPrintable(at + ": no error box"));
        QVERIFY2(driver.seen.text.startsWith("Out of memory.\n\n"), qPrintable(at + ": " + driver.seen.text));
      }
      QVERIFY2(platform::HeapLiveBlocks() == 0,
               qPrintable(at + QStringLiteral(": %1 blocks left").arg(platform::HeapLiveBlocks())));
      const int reports = k > korvaneRequests ? 1 : 0;
      const QStringList lines = PaneLines(form);
      QVERIFY2(lines.size() == runBlock::LineCount(kOrder, reports),
               qPrintable(at + ": pane\n" + lines.join(u'\n')));
      const QString problem = runBlock::Problem(lines, 0, kOrder, reports);
      QVERIFY2(problem.isEmpty(), qPrintable(at + ": " + problem));

      // The box took the activation; the window gets it back, as after the
      // user's OK.
      QApplication::setActiveWindow(&form);
      QVERIFY(QTest::qWaitForWindowActive(&form, kEventWaitMs));
      {
        boxDriver::BoxDriver unwanted(boxDriver::Answer::Ok);
        Click(form, "btGo");
        QVERIFY2(!unwanted.seen.shown, qPrintable(at + ", next run: " + unwanted.seen.text));
      }
      const QStringList after = PaneLines(form);
      QVERIFY2(after.size() == lines.size() + runBlock::LineCount(kOrder, 2),
               qPrintable(at + ", next run: pane\n" + after.join(u'\n')));
      const QString nextProblem = runBlock::Problem(after, lines.size(), kOrder, 2);
      QVERIFY2(nextProblem.isEmpty(), qPrintable(at + ", next run: " + nextProblem));
      QVERIFY2(platform::HeapLiveBlocks() == 0, qPrintable(at + ", next run: blocks left"));
    }
    qInfo("order %d: %llu heap requests per run; each one failed once, then a whole run", kOrder,
          static_cast<unsigned long long>(requests));
  }
};

QTEST_MAIN(TestGoOutOfMemory)
#include "test_goOutOfMemory.moc"
