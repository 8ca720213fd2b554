// The files of recorded kernel results (tests/fixtures/*Results*.txt): one
// matrix a line, with the determinant a kernel gave for it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QtTest>
#include <cstring>
#include <vector>

// One line: the order, the determinant's bits, then the bits of the
// order*order elements, all hex but the order. False when the line is not
// of that form.
inline bool ParseRecordedResult(const QByteArray& line, int* n, QList<quint32>* elements, quint32* expected) {
  const QList<QByteArray> fields = line.split(' ');
  bool ok = false;
  *n = fields[0].toInt(&ok);
  if (!ok || *n < 0 || fields.size() != 2 + *n * *n) return false;
  *expected = fields[1].toUInt(&ok, 16);
  for (qsizetype i = 2; ok && i < fields.size(); ++i) elements->append(fields[i].toUInt(&ok, 16));
  return ok;
}

// The data of a test over a recorded file, a row a matrix, in the columns
// unreadable (empty, or why the row fails), n, elements and expected. A file
// or line that cannot be read, a file without matrices and an order of
// `requiredOrders` without a matrix each become a failing row of their own.
inline void AddRecordedResultRows(const QString& path, const QList<int>& requiredOrders = {}) {
  QTest::addColumn<QString>("unreadable");
  QTest::addColumn<int>("n");
  QTest::addColumn<QList<quint32>>("elements");
  QTest::addColumn<quint32>("expected");
  QFile file(path);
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
    orders.append(read ? n : -1);
  }
  if (orders.isEmpty()) QTest::newRow("the file") << "no matrices in " + file.fileName() << 0 << QList<quint32>() << 0u;
  for (int n : requiredOrders)
    if (!orders.contains(n))
      QTest::addRow("order %d", n) << "no matrix of order " + QString::number(n) + " in " + file.fileName() << 0
                                   << QList<quint32>() << 0u;
}

// A row's elements as the matrix (none for order 0).
inline std::vector<float> RecordedMatrix(const QList<quint32>& elements) {
  std::vector<float> a(elements.size());
  if (!a.empty()) std::memcpy(a.data(), elements.constData(), a.size() * sizeof(float));
  return a;
}
