// The window as the stored form builds it: controls, geometry, captions, tab
// order, the names accessibility tools give the controls, and the pane's
// look; the anchors on resize; selecting and copying the pane's text; the
// pane's tab stops; the label clear of the order box.
#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QClipboard>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "components/anchors.h"
#include "mainUnit/mainUnit.h"
#include "platform/target.h"
#include "tests/formDriver.h"

using namespace formDriver;

class TestForm : public QObject {
  Q_OBJECT

  std::unique_ptr<TForm1> form;
  QFont systemFont;

 private slots:
  void initTestCase() {
    rtl::InitFormatSettings();
    systemFont = QApplication::font();
  }
  void init() {
    form = std::make_unique<TForm1>();
    QVERIFY(ShowActive(*form));
  }
  void cleanup() {
    form.reset();
    QApplication::setFont(systemFont);
  }

  void window() {
    QCOMPARE(form->objectName(), QStringLiteral("Form1"));
    QCOMPARE(form->size(), QSize(835, 436));
    QCOMPARE(form->pos(), QPoint(322, 255));
    QCOMPARE(form->windowTitle(),
             QStringLiteral("Zelvik - Korvane versus Assembly Language") + QString::fromLatin1(zelvik::kTargetSuffix));
  }

  void controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("autoSize");  // sized to its caption at the stored top (see labelClearOfBox)

    QTest::newRow("Memo") << "Memo" << "QPlainTextEdit" << QRect(24, 48, 776, 344) << "" << false;
    QTest::newRow("spnMatOrder") << "spnMatOrder" << "TSpinEdit" << QRect(120, 16, 65, 23) << "13" << false;
    QTest::newRow("lblmatOrder") << "lblmatOrder" << "QLabel" << QRect(40, 19, 69, 15) << "Matrix Order:" << true;
    QTest::newRow("btClear") << "btClear" << "QPushButton" << QRect(32, 398, 75, 25) << "Clear" << false;
    QTest::newRow("btGo") << "btGo" << "QPushButton" << QRect(704, 400, 75, 25) << "GO" << false;
  }
  void controls() {
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, autoSize);

    QWidget* control = form->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), form.get());
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), className);
    if (autoSize) {
      QCOMPARE(control->y(), geometry.y());
    } else {
      QCOMPARE(control->geometry(), geometry);
    }
    QVERIFY(control->isVisible());
    if (auto* pane = qobject_cast<QPlainTextEdit*>(control))
      QCOMPARE(pane->toPlainText(), text);
    else if (auto* box = qobject_cast<TSpinEdit*>(control))
      QCOMPARE(box->text(), text);
    else if (auto* label = qobject_cast<QLabel*>(control))
      QCOMPARE(label->text(), text);
    else
      QCOMPARE(qobject_cast<QAbstractButton*>(control)->text(), text);
  }

  void goButtonIsPlain() {
    auto* go = Control<QPushButton>(*form, "btGo");
    QVERIFY(!go->isDefault());
    QVERIFY(!go->autoDefault());
    QVERIFY(go->shortcut().isEmpty());  // no access key
  }

  void paneLook() {
    QPlainTextEdit* pane = Pane(*form);
    QVERIFY(pane->isReadOnly());
    QCOMPARE(pane->textInteractionFlags(), Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QCOMPARE(pane->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(pane->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(pane->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(pane->verticalScrollBar()->isVisible());
    QCOMPARE(pane->maximumBlockCount(), 0);
    QVERIFY(!pane->isUndoRedoEnabled());
    QVERIFY(pane->focusPolicy() & Qt::TabFocus);

    QCOMPARE(pane->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(pane->font().pixelSize(), 11);
    // On the pane only.
    QVERIFY(form->font().family() != u"Tahoma");
    QVERIFY(Control<QPushButton>(*form, "btGo")->font().family() != u"Tahoma");

    QCOMPARE(pane->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::black));
    QCOMPARE(pane->palette().color(QPalette::Inactive, QPalette::Base), QColor(Qt::black));
    QCOMPARE(pane->palette().color(QPalette::Active, QPalette::Text), QColor(0x00, 0xFF, 0x00));
    QCOMPARE(pane->palette().color(QPalette::Inactive, QPalette::Text), QColor(0x00, 0xFF, 0x00));
    // What is painted: a black pane with lime text.
    pane->setPlainText(QString(40, u'#'));
    const QImage painted = pane->viewport()->grab().toImage();
    QCOMPARE(painted.pixelColor(painted.width() - 4, painted.height() - 4), QColor(Qt::black));
    bool lime = false;  // anti-aliased glyph edges are darker greens
    for (int y = 0; y < 20 && !lime; ++y) {
      for (int x = 0; x < 200 && !lime; ++x) {
        const QColor c = painted.pixelColor(x, y);
        lime = c.red() == 0 && c.blue() == 0 && c.green() > 128;
      }
    }
    QVERIFY(lime);
  }

  void paneIsReadOnly() {
    QPlainTextEdit* pane = Pane(*form);
    pane->setFocus();
    QTest::keyClicks(pane, "typed");
    QCOMPARE(pane->toPlainText(), QString());
  }

  // The first control in tab order has the focus when the window opens.
  void tabOrder() {
    const QStringList expected{"Memo", "spnMatOrder", "btClear", "btGo", "Memo"};
    QCOMPARE(QApplication::focusWidget(), Pane(*form));
    QStringList seen{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < expected.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, expected);
  }

  // What a screen reader announces for each control: its role and name, and
  // for the order box the label that names it.
  void accessibleNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("labelledBy");
    QTest::newRow("order box") << "spnMatOrder" << QAccessible::SpinBox << "Matrix Order" << "lblmatOrder";
    QTest::newRow("its label") << "lblmatOrder" << QAccessible::StaticText << "Matrix Order:" << "";
    QTest::newRow("Clear") << "btClear" << QAccessible::Button << "Clear" << "";
    QTest::newRow("GO") << "btGo" << QAccessible::Button << "GO" << "";
  }
  void accessibleNames() {
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, accessibleName);
    QFETCH(QString, labelledBy);
    QWidget* control = form->findChild<QWidget*>(name);
    QVERIFY(control);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(control);
    QVERIFY(node);
    QCOMPARE(node->role(), role);
    QCOMPARE(node->text(QAccessible::Name), accessibleName);
    QStringList labels;
    for (const auto& [label, relation] : node->relations(QAccessible::Label))
      if (QObject* object = label->object()) labels << object->objectName();
    QCOMPARE(labels.join(u','), labelledBy);
  }

  // Keyboard: Ctrl+A selects everything, Ctrl+C copies it.
  void paneCopiesByKeyboard() {
    QPlainTextEdit* pane = Pane(*form);
    pane->setPlainText("first line\nsecond\tline");
    QApplication::clipboard()->clear();
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(pane->textCursor().selectedText(), QStringLiteral("first line\u2029second\tline"));
    QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("first line\nsecond\tline"));
  }

  // Mouse: a drag selects a range, a double click a word.
  void paneSelectsByMouse() {
    QPlainTextEdit* pane = Pane(*form);
    pane->setPlainText("alpha beta gamma");
    QWidget* viewport = pane->viewport();
    const QRect firstLine = pane->cursorRect(QTextCursor(pane->document()));
    QTextCursor end(pane->document());
    end.movePosition(QTextCursor::End);
    const QPoint start(1, firstLine.center().y());
    const QPoint stop = pane->cursorRect(end).center();

    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    QMouseEvent drag(QEvent::MouseMove, stop, viewport->mapToGlobal(stop), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &drag);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, stop);
    QCOMPARE(pane->textCursor().selectedText(), QStringLiteral("alpha beta gamma"));

    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(firstLine.left() + 6, start.y()));
    QCOMPARE(pane->textCursor().selectedText(), QStringLiteral("alpha"));
    QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("alpha"));
  }

  // Each row: the form's new client size and where every control must be.
  void anchorsOnResize_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("memo");
    QTest::addColumn<QRect>("go");
    QTest::addColumn<QRect>("clear");

    // btClear keeps its vertical centre (410.5 of 436) in proportion.
    QTest::newRow("stored size") << QSize(835, 436) << QRect(24, 48, 776, 344) << QRect(704, 400, 75, 25)
                                 << QRect(32, 398, 75, 25);
    QTest::newRow("larger") << QSize(1035, 536) << QRect(24, 48, 976, 444) << QRect(904, 500, 75, 25)
                            << QRect(32, 492, 275, 25);  // centre 504.67
    QTest::newRow("taller") << QSize(835, 654) << QRect(24, 48, 776, 562) << QRect(704, 618, 75, 25)
                            << QRect(32, 603, 75, 25);  // centre 615.75
    QTest::newRow("smaller") << QSize(635, 336) << QRect(24, 48, 576, 244) << QRect(504, 300, 75, 25)
                             << QRect(32, 304, 0, 25);  // centre 316.35; width cannot go below 0
  }
  void anchorsOnResize() {
    QFETCH(QSize, size);
    QFETCH(QRect, memo);
    QFETCH(QRect, go);
    QFETCH(QRect, clear);

    const QWidget* label = Control<QWidget>(*form, "lblmatOrder");
    const QRect labelPlaced = label->geometry();  // fitted to its caption when the form was built
    // Through a larger size first: placement depends on the stored form only.
    form->resize(1200, 900);
    QTRY_COMPARE_WITH_TIMEOUT(form->size(), QSize(1200, 900), kEventWaitMs);
    form->resize(size);
    QTRY_COMPARE_WITH_TIMEOUT(form->size(), size, kEventWaitMs);
    QCOMPARE(Pane(*form)->geometry(), memo);
    QCOMPARE(Control<QWidget>(*form, "btGo")->geometry(), go);
    QCOMPARE(Control<QWidget>(*form, "btClear")->geometry(), clear);
    QCOMPARE(OrderBox(*form)->geometry(), QRect(120, 16, 65, 23));
    QCOMPARE(label->geometry(), labelPlaced);
  }

  // The label keeps at least the stored gap (11 px) to the order box in any
  // font: at its stored left while its caption fits the stored width, moved
  // left as far as a wider caption needs, and cut only when it would not fit
  // even at the form's edge. Its bottom stays above the pane the same way:
  // at its stored top while the caption's height fits, moved up as far as a
  // taller one needs.
  void labelClearOfBox_data() {
    QTest::addColumn<double>("fontScale");  // of the application font the form is built in
    QTest::newRow("system font") << 1.0;
    QTest::newRow("wider font") << 1.3;
    QTest::newRow("too wide beside the box") << 3.0;
  }
  void labelClearOfBox() {
    QFETCH(double, fontScale);
    form.reset();
    QFont font = systemFont;
    if (font.pointSizeF() > 0)
      font.setPointSizeF(font.pointSizeF() * fontScale);
    else
      font.setPixelSize(qRound(font.pixelSize() * fontScale));
    QApplication::setFont(font);
    form = std::make_unique<TForm1>();
    QVERIFY(ShowActive(*form));

    const QWidget* label = Control<QWidget>(*form, "lblmatOrder");
    const int storedLeft = 40;
    const int storedTop = 19;
    const int limit = 120 - 11;  // the box's left edge less the stored gap
    const int paneTop = 48;
    QCOMPARE(OrderBox(*form)->x(), 120);
    QCOMPARE(Pane(*form)->y(), paneTop);
    QVERIFY2(label->geometry().right() < limit,
             qPrintable(QStringLiteral("label ends at %1").arg(label->geometry().right())));
    QVERIFY2(label->geometry().bottom() < paneTop,
             qPrintable(QStringLiteral("label's bottom at %1").arg(label->geometry().bottom())));
    const QSize caption = label->sizeHint();
    QVERIFY(caption.height() <= paneTop);  // no font here is tall enough to cut it
    QCOMPARE(label->height(), caption.height());
    QCOMPARE(label->y(), std::min(storedTop, paneTop - caption.height()));
    if (caption.width() <= limit) {
      QCOMPARE(label->width(), caption.width());
      QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(QStringLiteral("Matrix Order:")));
      QCOMPARE(label->x(), std::min(storedLeft, limit - caption.width()));
    } else {
      QCOMPARE(label->x(), 0);
      QCOMPARE(label->width(), limit);
    }
  }

  // A tab stop every eight average character widths of the pane's font, and
  // again after that font changes.
  void paneTabStop() {
    QPlainTextEdit* pane = Pane(*form);
    QCOMPARE(pane->tabStopDistance(), 8 * QFontMetricsF(pane->font()).averageCharWidth());
    pane->setStyleSheet(QStringLiteral("font-family: \"Tahoma\"; font-size: 22px;"));
    QCOMPARE(pane->font().pixelSize(), 22);
    QCOMPARE(pane->tabStopDistance(), 8 * QFontMetricsF(pane->font()).averageCharWidth());
  }

  // A row of an order-14 matrix of the widest values a run prints (sign and
  // two integer digits; any digit may be the widest in the pane's font) stays
  // on one line of the pane at its stored width. Order 14, not more: Wine's
  // Tahoma averages 6.58 px at 11 px, so 15 tab stops (789 px) overrun the
  // pane's text width there (DejaVu Sans, 5.58 px, fits 16).
  void paneKeepsRowOnOneLine() {
    QPlainTextEdit* pane = Pane(*form);
    QCOMPARE(pane->size(), QSize(776, 344));
    QStringList rows;
    for (char digit = '0'; digit <= '9'; ++digit)
      rows << QStringLiteral("-4%1.%1%1\t").arg(QChar::fromLatin1(digit)).repeated(14);
    pane->setPlainText(rows.join(u'\n'));
    for (QTextBlock row = pane->document()->firstBlock(); row.isValid(); row = row.next()) {
      pane->document()->documentLayout()->blockBoundingRect(row);  // lays the row out
      QCOMPARE(row.layout()->lineCount(), 1);
    }
  }

  // The placement rule on its own, for combinations the form does not use.
  void anchorPlacement_data() {
    QTest::addColumn<QString>("sides");
    QTest::addColumn<QRect>("placed");

    // Stored (40, 20, 20, 10) on a 100 x 100 form, placed on 200 x 60.
    QTest::newRow("left top") << "left|top" << QRect(40, 20, 20, 10);
    QTest::newRow("right bottom") << "right|bottom" << QRect(140, -20, 20, 10);
    QTest::newRow("all four") << "top|left|right|bottom" << QRect(40, 20, 120, 0);
    QTest::newRow("no side: centres in proportion") << "" << QRect(90, 10, 20, 10);
    QTest::newRow("top only") << "top" << QRect(90, 20, 20, 10);
    QTest::newRow("bottom only") << "bottom" << QRect(90, -20, 20, 10);
    QTest::newRow("case and blanks") << " Right | TOP " << QRect(140, 20, 20, 10);
    QTest::newRow("unknown word ignored") << "left|middle" << QRect(40, 10, 20, 10);
  }
  void anchorPlacement() {
    QFETCH(QString, sides);
    QFETCH(QRect, placed);
    QCOMPARE(anchors::Place(QRect(40, 20, 20, 10), anchors::ParseSides(sides), QSize(100, 100), QSize(200, 60)),
             placed);
  }
};

QTEST_MAIN(TestForm)
#include "test_form.moc"
