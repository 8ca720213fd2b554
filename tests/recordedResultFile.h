// Reading the files of recorded kernel results (tests/fixtures/*Results*.txt):
// one matrix a line, with the determinant a kernel gave for it. Free of
// QtTest: the tests' tables (tests/recordedResults.h) and zelvik-check, which
// carries the same files as resources, read them through this one reader.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtGlobal>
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

// A line of a file that holds a matrix (not empty, not a # comment); `read`
// is false when it is not of the form above.
struct RecordedLine {
  int lineNumber = 0;
  bool read = false;
  int n = 0;
  QList<quint32> elements;
  quint32 expected = 0;
};

// The matrix lines of the file at `path`, in order. False when the file
// cannot be opened.
inline bool ReadRecordedResults(const QString& path, QList<RecordedLine>* lines) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  int lineNumber = 0;
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().simplified();
    ++lineNumber;
    if (line.isEmpty() || line.startsWith('#')) continue;
    RecordedLine recorded;
    recorded.lineNumber = lineNumber;
    recorded.read = ParseRecordedResult(line, &recorded.n, &recorded.elements, &recorded.expected);
    lines->append(recorded);
  }
  return true;
}

// A line's elements as the matrix (none for order 0).
inline std::vector<float> RecordedMatrix(const QList<quint32>& elements) {
  std::vector<float> a(elements.size());
  if (!a.empty()) std::memcpy(a.data(), elements.constData(), a.size() * sizeof(float));
  return a;
}
