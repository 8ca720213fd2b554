// The files of recorded kernel results as QtTest data tables (the files and
// their reader: tests/recordedResultFile.h).
#pragma once

#include <QList>
#include <QString>
#include <QtTest>

#include "tests/recordedResultFile.h"

// The data of a test over a recorded file, a row a matrix, in the columns
// unreadable (empty, or why the row fails), n, elements and expected. A file
// or line that cannot be read, a file without matrices and an order of
// `requiredOrders` without a matrix each become a failing row of their own.
inline void AddRecordedResultRows(const QString& path, const QList<int>& requiredOrders = {}) {
  QTest::addColumn<QString>("unreadable");
  QTest::addColumn<int>("n");
  QTest::addColumn<QList<quint32>>("elements");
  QTest::addColumn<quint32>("expected");
  QList<RecordedLine> lines;
  if (!ReadRecordedResults(path, &lines)) {
    QTest::newRow("the file") << "cannot open " + path << 0 << QList<quint32>() << 0u;
    return;
  }
  QList<int> orders;
  for (const RecordedLine& line : lines) {
    QTest::addRow("line %d, order %d", line.lineNumber, line.n)
        << (line.read ? QString() : "malformed line " + QString::number(line.lineNumber)) << line.n << line.elements
        << line.expected;
    orders.append(line.read ? line.n : -1);
  }
  if (orders.isEmpty()) QTest::newRow("the file") << "no matrices in " + path << 0 << QList<quint32>() << 0u;
  for (int n : requiredOrders)
    if (!orders.contains(n))
      QTest::addRow("order %d", n) << "no matrix of order " + QString::number(n) + " in " + path << 0
                                   << QList<quint32>() << 0u;
}
