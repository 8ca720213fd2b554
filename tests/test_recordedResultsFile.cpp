// The Qt-free reader of the recorded results (verify/recordedResultsFile.h),
// which the tests' rows and the bench's variant check both use: what it takes
// as a matrix line and what it refuses.
#include <QtTest>

#include <cstdint>
#include <string>
#include <vector>

#include "verify/recordedResultsFile.h"

// Each row of the table goes through ParseLine on its own; readsAFile then runs Read over a real
// file, where line numbers and skipped lines come into play.
class TestRecordedResultsFile : public QObject {
  Q_OBJECT

 private slots:
  void parsesLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("n");
    QTest::addColumn<quint32>("determinant");
    QTest::addColumn<QList<quint32>>("elements");
    // Order 0 has no elements, yet the determinant word must still be there; the last row drops it
    // and is refused.
    QTest::newRow("order 0") << "0 00000000" << true << 0 << 0u << QList<quint32>{};
    QTest::newRow("order 1") << "1 3f800000 3f800000" << true << 1 << 0x3f800000u << QList<quint32>{0x3f800000u};
    // A line holds the order, the determinant's bits, then n * n element words: here 2, one
    // determinant and four elements.
    QTest::newRow("order 2, extra spaces")
        << "  2\t40000000  3f800000 0 0 40000000 " << true << 2 << 0x40000000u
        << QList<quint32>{0x3f800000u, 0u, 0u, 0x40000000u};
    QTest::newRow("upper-case hex") << "1 BF800000 FF7FFFFF" << true << 1 << 0xbf800000u << QList<quint32>{0xff7fffffu};
    // After the determinant 0 only three words are left, and order 2 needs four.
    QTest::newRow("one element short") << "2 0 1 2 3" << false << 2 << 0u << QList<quint32>{};
    QTest::newRow("one element too many") << "1 0 1 2" << false << 1 << 0u << QList<quint32>{};
    QTest::newRow("negative order") << "-1 0" << false << -1 << 0u << QList<quint32>{};
    QTest::newRow("order not a number") << "x 0" << false << 0 << 0u << QList<quint32>{};
    QTest::newRow("order in hex") << "0x1 0 0" << false << 0 << 0u << QList<quint32>{};
    QTest::newRow("element not hex") << "1 0 3g800000" << false << 1 << 0u << QList<quint32>{};
    // Nine hex digits: 100000000 is 2^32, one more than a quint32 can hold.
    QTest::newRow("element wider than 32 bits") << "1 0 100000000" << false << 1 << 0u << QList<quint32>{};
    QTest::newRow("determinant missing") << "0" << false << 0 << 0u << QList<quint32>{};
  }
  void parsesLines() {
    QFETCH(QString, text);
    QFETCH(bool, read);
    QFETCH(int, n);
    QFETCH(quint32, determinant);
    QFETCH(QList<quint32>, elements);
    recordedResults::Line line;
    QCOMPARE(recordedResults::ParseLine(text.toStdString(), &line), read);
    QCOMPARE(line.read, read);
    // Compared for refused lines too: the order stays set when a later word fails, so "2 0 1 2 3"
    // still gives 2. The determinant and elements of a refused row are placeholders, never
    // compared.
    QCOMPARE(line.n, n);
    if (!read) return;
    QCOMPARE(quint32{line.determinant}, determinant);
    QCOMPARE(QList<quint32>(line.elements.begin(), line.elements.end()), elements);
  }

  // A file: comments and blank lines skipped, every other line kept with
  // its number, read or not; a missing file is not opened.
  void readsAFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("results.txt");
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("# recorded\n\n1 3f800000 3f800000\n  # indented comment\n2 0 1\n0 00000000\n");
    // Closing flushes the buffered text, so that Read finds it on disk.
    out.close();
    const recordedResults::File file = recordedResults::Read(path.toStdString());
    QVERIFY(file.opened);
    QCOMPARE(file.lines.size(), std::size_t{3});
    QCOMPARE(file.lines[0].number, 3);
    QVERIFY(file.lines[0].read);
    QCOMPARE(file.lines[1].number, 5);
    QVERIFY(!file.lines[1].read);
    QCOMPARE(file.lines[2].number, 6);
    QVERIFY(file.lines[2].read);
    // The word 3f800000 is the bit pattern of the float 1.0, not a number to convert.
    QCOMPARE(recordedResults::Matrix(file.lines[0].elements), std::vector<float>{1.0f});
    QVERIFY(!recordedResults::Read(dir.filePath("absent.txt").toStdString()).opened);
  }
};

QTEST_GUILESS_MAIN(TestRecordedResultsFile)
#include "test_recordedResultsFile.moc"
