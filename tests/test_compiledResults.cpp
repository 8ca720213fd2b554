// The compiled kernel against its own recorded results, bit for bit: orders
// 0 to 11, GO-run values and values of wide range, one file per program
// (tests/fixtures/makeCompiledResults.cpp). A rewrite of the kernel must not
// change a single result.
#include <QFile>
#include <QtTest>

#include <cstring>
#include <vector>

#include "mainUnit/calcDeterminant.h"
#include "runtime/fpuGuard.h"
#include "tests/matrices.h"

namespace {

// One line of a recorded file: the order, the determinant's bits, then the
// bits of the order*order elements, all hex but the order.
bool ParseRecordedResult(const QByteArray& line, int* n, QList<quint32>* elements, quint32* expected) {
  const QList<QByteArray> fields = line.split(' ');
  bool ok = false;
  *n = fields[0].toInt(&ok);
  if (!ok || *n < 0 || fields.size() != 2 + *n * *n) return false;
  *expected = fields[1].toUInt(&ok, 16);
  for (qsizetype i = 2; ok && i < fields.size(); ++i) elements->append(fields[i].toUInt(&ok, 16));
  return ok;
}

}  // namespace

class TestCompiledResults : public QObject {
  Q_OBJECT

 private slots:
  void matchesRecordedResults_data() {
    QTest::addColumn<QString>("unreadable");
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<quint32>>("elements");
    QTest::addColumn<quint32>("expected");
    QFile file(QStringLiteral(ZELVIK_COMPILED_RESULTS));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
      QTest::newRow("the file") << "cannot open " + file.fileName() << 0 << QList<quint32>() << 0u;
      return;
    }
    int lineNumber = 0;
    QList<int> orders;
    while (!file.atEnd()) {
      const QByteArray line = file.readLine().simplified();
      ++lineNumber;
      if (line.isEmpty() || line.startsWith('#')) continue;
      int n = 0;
      QList<quint32> elements;
      quint32 expected = 0;
      const bool read = ParseRecordedResult(line, &n, &elements, &expected);
      QTest::addRow("line %d, order %d", lineNumber, n)
          << (read ? QString() : "malformed line " + QString::number(lineNumber)) << n << elements << expected;
      if (read && !orders.contains(n)) orders.append(n);
    }
    // Every order from 0 to 11, or the file is not the one recorded.
    for (int n = 0; n <= 11; ++n)
      if (!orders.contains(n))
        QTest::addRow("order %d", n) << "no matrix of order " + QString::number(n) + " in " + file.fileName() << 0
                                     << QList<quint32>() << 0u;
  }
  void matchesRecordedResults() {
    QFETCH(QString, unreadable);
    QFETCH(int, n);
    QFETCH(QList<quint32>, elements);
    QFETCH(quint32, expected);
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable));
    std::vector<float> a(elements.size());
    if (!a.empty()) std::memcpy(a.data(), elements.constData(), a.size() * sizeof(float));  // order 0: no elements
    // Inside the trap guard, as the program calls it.
    float det = 0.0f;
    rtl::Guarded([&] { det = compiledKernel::CalcDeterminant(a.data(), n); });
    QCOMPARE(testMatrices::Bits(det), expected);
  }
};

QTEST_APPLESS_MAIN(TestCompiledResults)
#include "test_compiledResults.moc"
