// The files of recorded kernel results (verify/recorded/*Results*.txt) as
// QtTest data rows, read by the Qt-free reader the bench shares
// (verify/recordedResultsFile.h).
#pragma once

#include <QList>
#include <QString>
#include <QtTest>
#include <cstdint>
#include <vector>

#include "verify/recordedResultsFile.h"

// The data of a test over a recorded file, a row a matrix, in the columns
// unreadable (empty, or why the row fails), n, elements and expected. A file
// or line that cannot be read, a file without matrices and an order of
// `requiredOrders` without a matrix each become a failing row of their own.
inline void AddRecordedResultRows(const QString& path, const QList<int>& requiredOrders = {}) {
  QTest::addColumn<QString>("unreadable");
  QTest::addColumn<int>("n");
  QTest::addColumn<QList<quint32>>("elements");
  QTest::addColumn<quint32>("expected");
  const recordedResults::File file = recordedResults::Read(path.toStdString());
  if (!file.opened) {
    QTest::newRow("the file") << "cannot open " + path << 0 << QList<quint32>() << 0u;
    return;
  }
  QList<int> orders;
  for (const recordedResults::Line& line : file.lines) {
    const QList<quint32> elements(line.elements.begin(), line.elements.end());
    QTest::addRow("line %d, order %d", line.number, line.n)
        << (line.read ? QString() : "malformed line " + QString::number(line.number)) << line.n << elements
        << quint32{line.determinant};
    orders.append(line.read ? line.n : -1);
  }
  if (orders.isEmpty()) QTest::newRow("the file") << "no matrices in " + path << 0 << QList<quint32>() << 0u;
  for (int n : requiredOrders)
    if (!orders.contains(n))
      QTest::addRow("order %d", n) << "no matrix of order " + QString::number(n) + " in " + path << 0
                                   << QList<quint32>() << 0u;
}

// A row's elements as the matrix (none for order 0).
inline std::vector<float> RecordedMatrix(const QList<quint32>& elements) {
  return recordedResults::Matrix(std::vector<std::uint32_t>(elements.begin(), elements.end()));
}
