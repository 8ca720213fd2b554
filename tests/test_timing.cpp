// The timed reports against a counter that the test sets (fakeCounter.h):
// the milliseconds they print for given counter readings, and what lies
// between the two readings.
#include <QTextDocument>
#include <QtTest>
#include <cstdint>
#include <vector>

#include "mainUnit/mainUnit.h"
#include "platform/heapTracking.h"
#include "platform/target.h"
#include "runtime/numberFormat.h"
#include "tests/fakeCounter.h"
#include "tests/formDriver.h"

using namespace formDriver;

namespace {

QString ElapsedLine(const QString& milliseconds) {
  return "Elapsed time: " + WithSeparator(milliseconds) + " miliseconds.";
}

// One call of a counter service, with what had happened by then.
struct CounterCall {
  fakeCounter::Service service;
  std::uint64_t heapRequests;  // the kernels' minor blocks taken so far
  int paneBlocks;              // the pane's lines so far (its document's blocks)

  bool operator==(const CounterCall& other) const {
    return service == other.service && heapRequests == other.heapRequests && paneBlocks == other.paneBlocks;
  }
};

QByteArray Describe(const std::vector<CounterCall>& calls) {
  QByteArray text;
  for (const CounterCall& call : calls)
    text += QByteArray(call.service == fakeCounter::Service::Frequency ? "F" : "C") + "(" +
            QByteArray::number(qulonglong(call.heapRequests)) + "," + QByteArray::number(call.paneBlocks) + ") ";
  return text;
}

}  // namespace

class TestTiming : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { rtl::InitFormatSettings(); }
  void cleanup() { fakeCounter::Watch({}); }

  // ms = (stop - start) * 1000 / frequency, one rounding per step: float32
  // on x86-64, the x87's extended precision on x86, then stored as double.
  // Evaluated in double, the rows would print 12345.681 and 1234.569.
  void elapsedTime_data() {
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("stop");
    QTest::addColumn<qint64>("frequency");
    QTest::addColumn<QString>("single");    // float32: zelvik-x64
    QTest::addColumn<QString>("extended");  // x87 extended: zelvik-x86

    // 12.3 s on a 2.9 GHz counter, three days after start-up: exactly
    // 12345.68049999999948... ms. Double rounds it up to 12345.6805;
    // extended rounds it to the midpoint of two doubles, which then goes to
    // the lower one. Rounding the readings to float32 before subtracting
    // would give 12335.226.
    QTest::newRow("2.9 GHz, 12 s") << qint64(752'424'361'257'190) << qint64(752'424'361'257'190 + 35'866'507'075)
                                   << qint64(2'905'186'723) << "12345.679" << "12345.680";
    // 1.2 s on a 10 MHz counter, ten days after start-up: exactly
    // 1234.5685 ms, which float32 rounds below the half.
    QTest::newRow("10 MHz, 1.2 s") << qint64(8'640'000'000'000) << qint64(8'640'000'000'000 + 12'345'685)
                                   << qint64(10'000'000) << "1234.568" << "1234.569";
  }
  void elapsedTime() {
    QFETCH(qint64, start);
    QFETCH(qint64, stop);
    QFETCH(qint64, frequency);
    QFETCH(QString, single);
    QFETCH(QString, extended);
    const QString expected = ElapsedLine(zelvik::kComputesOnX87 ? extended : single);

    TForm1 form;
    fakeCounter::Set(frequency, {start, stop, start, stop});
    const float matrix[] = {1.0f, 2.0f, 3.0f, 4.0f};
    form.TimeDeterminants(matrix, 2);
    // The pane's first line is the empty one it starts with.
    const QStringList lines = PaneLines(form);
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[2], expected);
    QCOMPARE(lines[4], expected);
  }

  // A GO run at order 5, whose kernels each take one minor block: each
  // report reads the frequency, then the counter, calls its kernel and reads
  // the counter again; its two lines come after the second reading, and its
  // milliseconds are the difference of those two readings over that
  // frequency.
  void onlyTheKernelIsTimed() {
    TForm1 form;
    QVERIFY(ShowActive(form));
    TypeOrder(OrderBox(form), "5");

    // 2 s and 3 s at 3.579545 MHz, with 1 s between the reports.
    const std::int64_t frequency = 3'579'545;
    const std::int64_t first = 1'000'000'000;
    fakeCounter::Set(frequency, {first, first + 2 * frequency, first + 3 * frequency, first + 6 * frequency});
    const platform::HeapRequestCount heap;
    QTextDocument* pane = Pane(form)->document();
    std::vector<CounterCall> calls;
    fakeCounter::Watch([&](fakeCounter::Service service) {
      calls.push_back({service, heap.Requests(), pane->blockCount()});
    });
    Click(form, "btGo");

    // The run's lines up to the first report: header, "Input Matrix", five
    // rows and an empty line below the pane's first empty line.
    const int before = 1 + 8;
    using S = fakeCounter::Service;
    const std::vector<CounterCall> expected = {
        {S::Frequency, 0, before},     {S::Count, 0, before},     {S::Count, 1, before},
        {S::Frequency, 1, before + 2}, {S::Count, 1, before + 2}, {S::Count, 2, before + 2},
    };
    QVERIFY2(calls == expected, "calls: " + Describe(calls) + "\nexpected: " + Describe(expected));

    const QStringList lines = PaneLines(form);
    QCOMPARE(lines.size(), before + 4);
    QCOMPARE(lines[before + 1], ElapsedLine("2000.000"));
    QCOMPARE(lines[before + 3], ElapsedLine("3000.000"));
  }
};

QTEST_MAIN(TestTiming)
#include "test_timing.moc"
