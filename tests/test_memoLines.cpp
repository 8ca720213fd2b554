// The pane as a list of lines: one empty line after loading, none after
// Clear, one block per added line.
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

#include "components/memoLines.h"

// Runs a MemoLines adaptor over a real QPlainTextEdit and checks what it reports against the
// widget's own text, blocks, cursor and scroll bar. A table of cases covers loading, clearing and
// adding; two further tests cover the undo setting and scrolling. Each test makes its own pane, so
// no state passes between them.
class TestMemoLines : public QObject {
  Q_OBJECT

 private slots:
  void lines_data() {
    QTest::addColumn<QString>("loaded");  // the pane's text when the adaptor is made
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QString>("text");  // toPlainText afterwards
    QTest::addColumn<int>("count");

    QTest::newRow("loaded") << "" << false << QStringList{} << "" << 1;
    QTest::newRow("loaded, first line is the second") << "" << false << QStringList{"a"} << "\na" << 2;
    QTest::newRow("loaded, three lines") << "" << false << QStringList{"a", "", "b"} << "\na\n\nb" << 4;
    QTest::newRow("loaded with text") << "p\nq" << false << QStringList{"r"} << "p\nq\nr" << 3;
    QTest::newRow("cleared") << "" << true << QStringList{} << "" << 0;
    QTest::newRow("cleared, first line is the first") << "" << true << QStringList{"a"} << "a" << 1;
    // The text is "" here as in the "cleared" row above; only the count, 1 against 0, tells one
    // empty line from none.
    QTest::newRow("cleared, empty line counts") << "" << true << QStringList{""} << "" << 1;
    QTest::newRow("cleared, empty line then text") << "" << true << QStringList{"", "b"} << "\nb" << 2;
    QTest::newRow("text with tabs") << "p" << true << QStringList{"1.00\t2.00\t", "x\t"} << "1.00\t2.00\t\nx\t"
                                    << 2;
  }
  void lines() {
    QFETCH(QString, loaded);
    QFETCH(bool, cleared);
    QFETCH(QStringList, added);
    QFETCH(QString, text);
    QFETCH(int, count);

    QPlainTextEdit pane;
    pane.setPlainText(loaded);
    // Made after the text is loaded, so the loaded lines count: "p\nq" and one added line give 3.
    MemoLines lines(&pane);
    if (cleared) lines.Clear();
    for (const QString& line : added) lines.Add(line);

    QCOMPARE(pane.toPlainText(), text);
    QCOMPARE(lines.Count(), count);
    // A text document keeps at least one block even when empty, so a count of 0 goes with a block
    // count of 1.
    QCOMPARE(pane.blockCount(), std::max(count, 1));
    // Splitting "" gives a list of one empty string, so no lines at all needs its own case.
    const QStringList expected = count == 0 ? QStringList{} : text.split(u'\n');
    QStringList seen;
    for (int i = 0; i < lines.Count(); ++i) seen << lines.Line(i);
    QCOMPARE(seen, expected);
  }

  void clearEmptiesTheHistoryFreePane() {
    QPlainTextEdit pane;
    pane.setUndoRedoEnabled(false);
    MemoLines lines(&pane);
    lines.Add("a");
    lines.Clear();
    QCOMPARE(pane.toPlainText(), QString());
    QCOMPARE(lines.Count(), 0);
    QVERIFY(!pane.isUndoRedoEnabled());
    QVERIFY(!pane.document()->isUndoAvailable());
  }

  // Added lines come into view, as output should, once the event loop runs:
  // lines added in the same turn are taken in together.
  void addScrollsToTheEnd() {
    QPlainTextEdit pane;
    // Small enough that 100 lines overflow it; otherwise the scroll bar would stay at 0.
    pane.resize(200, 100);
    pane.show();
    MemoLines lines(&pane);
    for (int i = 0; i < 100; ++i) lines.Add(QString::number(i));
    QCoreApplication::processEvents();
    QVERIFY(pane.verticalScrollBar()->value() > 0);
    QCOMPARE(pane.textCursor().block().text(), QStringLiteral("99"));
    // The second batch starts from a pane already scrolled, so the view must follow again.
    for (int i = 100; i < 200; ++i) lines.Add(QString::number(i));
    QCoreApplication::processEvents();
    QVERIFY(pane.verticalScrollBar()->value() > pane.verticalScrollBar()->maximum() / 2);
    QVERIFY(pane.viewport()->rect().contains(pane.cursorRect()));
    QCOMPARE(pane.textCursor().block().text(), QStringLiteral("199"));
  }
};

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestMemoLines)
#include "test_memoLines.moc"
