// The compiled kernel against its own recorded results, bit for bit: orders
// 0 to 11, GO-run values and values of wide range, one file per program
// (verify/recorded/makeCompiledResults.cpp). A rewrite of the kernel must not
// change a single result.
#include <QtTest>

#include <vector>

#include "mainUnit/calcDeterminant.h"
#include "runtime/fpuGuard.h"
#include "tests/recordedResults.h"
#include "verify/testMatrices.h"

class TestCompiledResults : public QObject {
  Q_OBJECT

 private slots:
  // Every order from 0 to 11, or the file is not the one recorded.
  void matchesRecordedResults_data() {
    AddRecordedResultRows(QStringLiteral(ZELVIK_COMPILED_RESULTS), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  }
  void matchesRecordedResults() {
    QFETCH(QString, unreadable);
    QFETCH(int, n);
    QFETCH(QList<quint32>, elements);
    QFETCH(quint32, expected);
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable));
    const std::vector<float> a = RecordedMatrix(elements);
    // Inside the trap guard, as the program calls it.
    float det = 0.0f;
    rtl::Guarded([&] { det = compiledKernel::CalcDeterminant(a.data(), n); });
    QCOMPARE(testMatrices::Bits(det), expected);
  }
};

QTEST_APPLESS_MAIN(TestCompiledResults)
#include "test_compiledResults.moc"
