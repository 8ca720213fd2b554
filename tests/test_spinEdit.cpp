// The order box of the real window: what typing lets through, how the value
// follows the text, and when the text is rewritten from the value.
#include <QClipboard>
#include <QInputMethodEvent>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>
#include <QtTest>
#include <limits>
#include <memory>

#include "mainUnit/mainUnit.h"
#include "runtime/numberFormat.h"
#include "tests/formDriver.h"

using namespace formDriver;

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

QTestEventList Keys(const QString& typed) {
  QTestEventList events;
  events.addKeyClicks(typed);
  return events;
}

// The list owns its events: the joined list takes copies.
QTestEventList operator+(QTestEventList events, const QTestEventList& more) {
  for (const QTestEvent* event : more) events.append(event->clone());
  return events;
}

QTestEventList Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTestEventList events;
  events.addKeyClick(key, modifiers);
  return events;
}

// One input-method event: the preedit shown while composing, with its
// attributes (without a Cursor, the line edit puts it at the preedit's end),
// and the committed text, which replaces `replaceLength` characters from
// `replaceFrom`, counted from the box's cursor.
struct Composed {
  QString preedit;
  QList<QInputMethodEvent::Attribute> attributes;
  QString commit;
  int replaceFrom = 0;
  int replaceLength = 0;
};

QList<Composed> Commit(const QString& text, int replaceFrom = 0, int replaceLength = 0) {
  return {{QString(), {}, text, replaceFrom, replaceLength}};
}
QList<Composed> Preedit(const QString& text, const QList<QInputMethodEvent::Attribute>& attributes = {}) {
  return {{text, attributes, QString()}};
}
// Within the preedit.
QInputMethodEvent::Attribute CursorAt(int position) { return {QInputMethodEvent::Cursor, position, 1}; }
// Within the box's text.
QInputMethodEvent::Attribute Selection(int start, int length) { return {QInputMethodEvent::Selection, start, length}; }

void Send(QObject* target, const Composed& composed) {
  QInputMethodEvent event(composed.preedit, composed.attributes);
  event.setCommitString(composed.commit, composed.replaceFrom, composed.replaceLength);
  QCoreApplication::sendEvent(target, &event);
}

}  // namespace

Q_DECLARE_METATYPE(QList<Composed>)

class TestSpinEdit : public QObject {
  Q_OBJECT

  std::unique_ptr<TForm1> form;
  TSpinEdit* box = nullptr;

  // Takes the focus away from the box, to the next control in tab order.
  void Leave() {
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(!box->hasFocus());
  }

 private slots:
  void initTestCase() { rtl::InitFormatSettings(); }

  void init() {
    form = std::make_unique<TForm1>();
    QVERIFY(ShowActive(*form));
    box = OrderBox(*form);
    QVERIFY(box);
  }
  void cleanup() { form.reset(); }

  void startsAtThirteen() {
    QCOMPARE(box->text(), QStringLiteral("13"));
    QCOMPARE(box->value(), 13.0);
    QCOMPARE(box->minimum(), 0.0);
    QCOMPARE(box->maximum(), 17.0);
    QCOMPARE(box->singleStep(), 1.0);
  }

  // Each row types over the selected text "13", then the box loses focus.
  void typing_data() {
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("afterLeaving");

    QTest::newRow("above range") << Keys("25") << "25" << 17.0 << "17";
    QTest::newRow("below range") << Keys("-5") << "-5" << 0.0 << "0";
    QTest::newRow("plus sign") << Keys("+7") << "+7" << 7.0 << "7";
    QTest::newRow("point dropped") << Keys("1.5") << "15" << 15.0 << "15";
    QTest::newRow("comma dropped") << Keys("1,5") << "15" << 15.0 << "15";
    QTest::newRow("letters, blank, exponent dropped") << Keys(" 1e2x") << "12" << 12.0 << "12";
    QTest::newRow("return does not rewrite") << Keys("25") + Key(Qt::Key_Return) << "25" << 17.0 << "17";
    QTest::newRow("enter does not rewrite") << Keys("25") + Key(Qt::Key_Enter) << "25" << 17.0 << "17";
    // The value follows each keystroke: "5" read as 5, "5-" reads as nothing.
    QTest::newRow("no number keeps value") << Keys("5-") << "5-" << 5.0 << "5";
    QTest::newRow("sign alone keeps start value") << Keys("-") << "-" << 13.0 << "13";
    QTest::newRow("backspace") << Keys("123") + Key(Qt::Key_Backspace) << "12" << 12.0 << "12";
    QTest::newRow("home, delete") << Keys("123") + Key(Qt::Key_Home) + Key(Qt::Key_Delete) << "23" << 17.0
                                  << "17";
    QTest::newRow("left arrow") << Keys("16") + Key(Qt::Key_Left) + Keys("0") << "106" << 17.0 << "17";
    QTest::newRow("end") << Keys("3") + Key(Qt::Key_Home) + Keys("1") + Key(Qt::Key_End) + Keys("0") << "130"
                         << 17.0 << "17";
    // Select-all is not among the control keys that get through: "3" is
    // appended, not typed over a selection.
    QTest::newRow("ctrl+a dropped") << Keys("12") + Key(Qt::Key_A, Qt::ControlModifier) + Keys("3") << "123"
                                    << 17.0 << "17";
    QTest::newRow("cut") << Keys("12") + Key(Qt::Key_Home, Qt::ShiftModifier) + Key(Qt::Key_X, Qt::ControlModifier)
                         << "" << 12.0 << "12";
    QTest::newRow("cut, undo") << Keys("12") + Key(Qt::Key_Home, Qt::ShiftModifier) +
                                      Key(Qt::Key_X, Qt::ControlModifier) + Key(Qt::Key_Z, Qt::ControlModifier)
                               << "12" << 12.0 << "12";
    QTest::newRow("copy, paste") << Keys("4") + Key(Qt::Key_Home, Qt::ShiftModifier) +
                                        Key(Qt::Key_C, Qt::ControlModifier) + Key(Qt::Key_End) +
                                        Key(Qt::Key_V, Qt::ControlModifier)
                                 << "44" << 17.0 << "17";
  }
  void typing() {
    QFETCH(QTestEventList, keys);
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(QString, afterLeaving);

    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    keys.simulate(box);
    QCOMPARE(box->text(), text);
    QCOMPARE(box->value(), value);

    Leave();
    QCOMPARE(box->text(), afterLeaving);
  }

  // Text from an input method (dead keys, compose, IMEs) is filtered as typed
  // keys are. The shown preedit is compared through the cursor rectangle: it
  // stands where the allowed part of the preedit puts it. Each row starts from
  // "13" with the cursor at its end.
  void composing_data() {
    QTest::addColumn<QList<Composed>>("events");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shownPreedit");
    QTest::addColumn<int>("shownCursor");

    QTest::newRow("commit é") << Commit("é") << "13" << "" << 0;
    QTest::newRow("commit ½") << Commit("½") << "13" << "" << 0;
    QTest::newRow("commit 1é2") << Commit("1é2") << "1312" << "" << 0;
    QTest::newRow("commit +") << Commit("+") << "13+" << "" << 0;
    QTest::newRow("commit -7") << Commit("-7") << "13-7" << "" << 0;
    QTest::newRow("dead key, then commit") << Preedit("´") + Commit("é") << "13" << "" << 0;
    QTest::newRow("preedit, then commit") << Preedit("1½") + Commit("1½") << "131" << "" << 0;
    QTest::newRow("preedit shown") << Preedit("½1é") << "13" << "1" << 1;
    QTest::newRow("preedit cursor moves with the kept part") << Preedit("1é2", {CursorAt(2)}) << "13" << "12" << 1;
    QTest::newRow("selection counts in the text") << Preedit("½", {Selection(0, 1)}) + Commit("7") << "73" << ""
                                                  << 0;
    QTest::newRow("commit replaces before the cursor") << Commit("é5", -1, 1) << "15" << "" << 0;
    QTest::newRow("commit replaces all") << Commit("½7", -2, 2) << "7" << "" << 0;
  }
  void composing() {
    QFETCH(QList<Composed>, events);
    QFETCH(QString, text);
    QFETCH(QString, shownPreedit);
    QFETCH(int, shownCursor);

    box->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(box, Qt::Key_End);
    // Where the platform's input context sends its events.
    QObject* const target = QGuiApplication::focusObject();
    QCOMPARE(target, box);
    for (const Composed& composed : events) Send(target, composed);
    QCOMPARE(box->text(), text);

    const QRect cursor = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    Send(target, {shownPreedit, {CursorAt(shownCursor)}, QString()});
    QCOMPARE(box->text(), text);
    QCOMPARE(cursor, box->inputMethodQuery(Qt::ImCursorRectangle).toRect());
  }

  // Pasted text arrives unfiltered; the value follows it where it reads as a
  // number. On leaving, the value is written as a whole number.
  void pasting_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("afterLeaving");

    const QString otherSeparator = Separator() == u"." ? QStringLiteral(",") : QStringLiteral(".");
    QTest::newRow("fraction") << WithSeparator("12.6") << 12.6 << "13";
    QTest::newRow("half away from zero") << WithSeparator("12.5") << 12.5 << "13";
    QTest::newRow("below half") << WithSeparator("16.49") << 16.49 << "16";
    QTest::newRow("other separator is no number") << "12" + otherSeparator + "6" << 13.0 << "13";
    QTest::newRow("exponent") << "1e1" << 10.0 << "10";
    QTest::newRow("letters") << "abc" << 13.0 << "13";
    QTest::newRow("above range") << "1000" << 17.0 << "17";
    QTest::newRow("fraction below range") << WithSeparator("-0.4") << 0.0 << "0";
    QTest::newRow("minus infinity") << "-inf" << 0.0 << "0";
    QTest::newRow("nan") << "nan" << kNan << "Nan";
    QTest::newRow("NAN") << "NAN" << kNan << "Nan";
    QTest::newRow("nAn") << "nAn" << kNan << "Nan";
  }
  void pasting() {
    QFETCH(QString, pasted);
    QFETCH(double, value);
    QFETCH(QString, afterLeaving);

    PasteOrder(box, pasted);
    QCOMPARE(box->text(), pasted);
    QVERIFY2(SameValue(box->value(), value), qPrintable(QString::number(box->value())));

    Leave();
    QCOMPARE(box->text(), afterLeaving);
    // The rewritten text is read back: "Nan" keeps the value NaN.
    QVERIFY2(SameValue(box->value(), std::isnan(value) ? kNan : afterLeaving.toDouble()),
             qPrintable(QString::number(box->value())));
  }

  // Every step writes the text from the stepped value; the page keys are
  // no steps.
  void stepping_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("text");

    QTest::newRow("up key") << "13" << "up key" << "14";
    QTest::newRow("down key") << "13" << "down key" << "12";
    QTest::newRow("ctrl up key steps by one") << "13" << "ctrl up key" << "14";
    QTest::newRow("ctrl wheel down steps by one") << "13" << "ctrl wheel down" << "12";
    QTest::newRow("page up does not step") << "3" << "page up" << "3";
    QTest::newRow("page down does not step") << "13" << "page down" << "13";
    QTest::newRow("wheel up") << "13" << "wheel up" << "14";
    QTest::newRow("wheel down") << "13" << "wheel down" << "12";
    QTest::newRow("up button") << "13" << "up button" << "14";
    QTest::newRow("down button") << "13" << "down button" << "12";
    QTest::newRow("fraction up") << WithSeparator("12.6") << "up key" << "14";
    QTest::newRow("fraction down") << WithSeparator("12.6") << "down button" << "12";
    QTest::newRow("clamped high, down") << "25" << "down key" << "16";
    QTest::newRow("clamped low, up") << "-5" << "up button" << "1";
    QTest::newRow("page up leaves a fraction as typed") << WithSeparator("16.5") << "page up" << WithSeparator("16.5");
    QTest::newRow("at 17, up does nothing") << "17" << "up key" << "17";
    QTest::newRow("at 0, down does nothing") << "0" << "wheel down" << "0";
    QTest::newRow("nan cannot step") << "nan" << "up button" << "nan";
  }
  void stepping() {
    QFETCH(QString, start);
    QFETCH(QString, step);
    QFETCH(QString, text);

    PasteOrder(box, start);
    if (step == u"up key") {
      QTest::keyClick(box, Qt::Key_Up);
    } else if (step == u"ctrl up key") {
      QTest::keyClick(box, Qt::Key_Up, Qt::ControlModifier);
    } else if (step == u"down key") {
      QTest::keyClick(box, Qt::Key_Down);
    } else if (step == u"page up") {
      QTest::keyClick(box, Qt::Key_PageUp);
    } else if (step == u"page down") {
      QTest::keyClick(box, Qt::Key_PageDown);
    } else if (step.contains(u"wheel")) {
      const QPoint at = box->rect().center();
      const int delta = step.endsWith(u"up") ? 120 : -120;
      const Qt::KeyboardModifiers modifiers = step.startsWith(u"ctrl") ? Qt::ControlModifier : Qt::NoModifier;
      QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(box, &wheel);
    } else {
      const QPoint at = ArrowButton(box, step == u"up button" ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown);
      QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, at);
    }
    QCOMPARE(box->text(), text);
    QVERIFY(box->hasFocus());
  }

  void stepsEnabled_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("down");

    QTest::newRow("13") << "13" << true << true;
    QTest::newRow("17") << "17" << false << true;
    QTest::newRow("0") << "0" << true << false;
    QTest::newRow("25") << "25" << false << true;
    QTest::newRow("-5") << "-5" << true << false;
    QTest::newRow("fraction above 0") << WithSeparator("0.5") << true << true;
    QTest::newRow("nan") << "nan" << false << false;
  }
  void stepsEnabled() {
    QFETCH(QString, text);
    QFETCH(bool, up);
    QFETCH(bool, down);

    PasteOrder(box, text);
    QCOMPARE(bool(box->stepEnabled() & QAbstractSpinBox::StepUpEnabled), up);
    QCOMPARE(bool(box->stepEnabled() & QAbstractSpinBox::StepDownEnabled), down);
  }

  // A context menu takes the focus for a moment: no rewrite then.
  void popupKeepsText() {
    PasteOrder(box, "25");
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(box, &popup);
    QCOMPARE(box->text(), QStringLiteral("25"));
  }
};

QTEST_MAIN(TestSpinEdit)
#include "test_spinEdit.moc"
