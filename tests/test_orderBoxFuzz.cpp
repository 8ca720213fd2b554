// The order box of the real window under a long random mix of typing,
// control keys, pastes, steps and focus changes. Whenever the focus leaves
// the box, its text is an order a run can take, "0".."17", or "Nan"; and a
// click on GO reads exactly that text. The window's timed reports only
// record what they get, so any order runs at once.
//
// The mix is seeded: ZELVIK_FUZZ_SEED (a seed as tests/testSeed.h reads
// one) overrides the default, and every failure names the seed, the event
// and the events just before it.
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>
#include <QtTest>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <random>

#include "runtime/numberFormat.h"
#include "tests/boxDriver.h"
#include "tests/formDriver.h"
#include "tests/recordingForm.h"
#include "tests/testSeed.h"

using namespace formDriver;

namespace {

constexpr std::uint32_t kDefaultSeed = 20240611;
constexpr int kEvents = 10000;
constexpr int kGoEvery = 20;  // every 20th focus change is a click on GO
constexpr std::size_t kRecentEvents = 16;

// Read at start-up: a seed that is not one stops the run before it starts.
const std::uint32_t kSeed = testSeed::FromEnvironment("ZELVIK_FUZZ_SEED", kDefaultSeed);

class Dice {
 public:
  explicit Dice(std::uint32_t seed) : engine_(seed) {}
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <class T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[static_cast<std::size_t>(Below(int(N)))];
  }

 private:
  std::mt19937 engine_;
};

struct Key {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char* name;
};

// Editing keys, including ones the box swallows (Ctrl+A, Return, Enter).
const Key kEditKeys[] = {
    {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
    {Qt::Key_Delete, Qt::NoModifier, "Delete"},
    {Qt::Key_Left, Qt::NoModifier, "Left"},
    {Qt::Key_Right, Qt::NoModifier, "Right"},
    {Qt::Key_Home, Qt::NoModifier, "Home"},
    {Qt::Key_End, Qt::NoModifier, "End"},
    {Qt::Key_Home, Qt::ShiftModifier, "Shift+Home"},
    {Qt::Key_End, Qt::ShiftModifier, "Shift+End"},
    {Qt::Key_Left, Qt::ShiftModifier, "Shift+Left"},
    {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
    {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"},
    {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
    {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
    {Qt::Key_Return, Qt::NoModifier, "Return"},
    {Qt::Key_Enter, Qt::NoModifier, "Enter"},
};

const Key kStepKeys[] = {
    {Qt::Key_Up, Qt::NoModifier, "Up"},
    {Qt::Key_Down, Qt::NoModifier, "Down"},
    {Qt::Key_PageUp, Qt::NoModifier, "PageUp"},
    {Qt::Key_PageDown, Qt::NoModifier, "PageDown"},
};

QString RandomCase(const QString& word, Dice& dice) {
  QString text = word;
  for (QChar& c : text) c = dice.Chance(50) ? c.toUpper() : c.toLower();
  return text;
}

QString Sign(Dice& dice) {
  static const char* const signs[] = {"", "", "", "+", "-", "-"};
  return QString::fromLatin1(dice.Pick(signs));
}

QString Digits(Dice& dice, int most) {
  QString digits;
  for (int i = 1 + dice.Below(most); i > 0; --i) digits += QChar(u'0' + dice.Below(10));
  return digits;
}

// What a paste brings: numbers in and around the range, with signs,
// fractions, exponents and separators; nan and the infinities in any letter
// case; leading blanks; junk; nothing at all.
QString PasteText(Dice& dice) {
  const QString separator = Separator();
  const QString otherSeparator = separator == u"." ? QStringLiteral(",") : QStringLiteral(".");
  QString text;
  switch (dice.Below(9)) {
    case 0: break;
    case 1: text = Sign(dice) + QString::number(dice.Below(25)); break;
    case 2: text = Sign(dice) + QString(dice.Below(3), u'0') + Digits(dice, 12); break;
    case 3:
      text = Sign(dice) + Digits(dice, 2) + (dice.Chance(80) ? separator : otherSeparator) + Digits(dice, 3);
      break;
    case 4: {
      static const char* const exponentSigns[] = {"", "+", "-"};
      text = Sign(dice) + Digits(dice, 2);
      if (dice.Chance(30)) text += separator + Digits(dice, 2);
      text += QChar(dice.Chance(50) ? u'e' : u'E') + QString::fromLatin1(dice.Pick(exponentSigns));
      if (dice.Chance(90)) text += Digits(dice, 2);
      break;
    }
    case 5:
    case 6: text = Sign(dice) + RandomCase(QStringLiteral("nan"), dice); break;
    case 7: text = Sign(dice) + RandomCase(dice.Chance(50) ? "inf" : "infinity", dice); break;
    case 8:
      for (int i = 1 + dice.Below(6); i > 0; --i) text += QChar(0x20 + dice.Below(0x7F - 0x20));
      break;
  }
  if (dice.Chance(20)) text.prepend(QString(1 + dice.Below(3), u' '));
  if (dice.Chance(5)) text += u' ';
  return text;
}

bool Readable(const QString& text) {
  static const QRegularExpression order("^(?:[0-9]|1[0-7]|Nan)$");
  return order.match(text).hasMatch();
}

// What the box must show once left, for the texts whose value needs no
// history (the value follows every text that reads as a number): digits
// after an optional "+" (clamped to 17), a minus with digits (clamped to 0),
// nan, and the infinities. Other texts are checked for their shape only.
std::optional<QString> KnownOutcome(const QString& text) {
  static const QRegularExpression digits("^ *\\+?(?=[0-9])0*([0-9]*)$");
  static const QRegularExpression negative("^ *-[0-9]+$");
  static const QRegularExpression nan("^ *[+-]?nan$", QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression infinity("^ *([+-]?)inf(?:inity)?$", QRegularExpression::CaseInsensitiveOption);
  if (const QRegularExpressionMatch m = digits.match(text); m.hasMatch()) {
    const QString significant = m.captured(1);
    if (significant.isEmpty()) return QStringLiteral("0");
    return significant.size() > 2 || significant.toInt() > 17 ? QStringLiteral("17") : significant;
  }
  if (negative.match(text).hasMatch()) return QStringLiteral("0");
  if (nan.match(text).hasMatch()) return QStringLiteral("Nan");
  if (const QRegularExpressionMatch m = infinity.match(text); m.hasMatch())
    return m.captured(1) == u"-" ? QStringLiteral("0") : QStringLiteral("17");
  return std::nullopt;
}

QString Quoted(const QString& text) { return u'"' + text + u'"'; }

}  // namespace

class TestOrderBoxFuzz : public QObject {
  Q_OBJECT

  int index_ = 0;
  std::deque<QString> recent_;

  std::unique_ptr<RecordingForm> form_;
  TSpinEdit* box_ = nullptr;
  bool paneHasNoLines_ = false;  // Clear was clicked since the last run

  // What the run did, for the closing checks and the log.
  int edits_ = 0;
  int textChanges_ = 0;
  int focusChanges_ = 0;
  int knownOutcomes_ = 0;
  int numberRuns_ = 0;
  int nanRuns_ = 0;

  void Log(const QString& event) {
    recent_.push_back(QStringLiteral("#%1 %2 -> %3").arg(index_).arg(event, Quoted(box_->text())));
    if (recent_.size() > kRecentEvents) recent_.pop_front();
  }

  QString Context(const QString& what) const {
    QString text = QStringLiteral("%1 (seed %2, event %3; ZELVIK_FUZZ_SEED=%2 repeats it)\nrecent events:")
                       .arg(what)
                       .arg(kSeed)
                       .arg(index_);
    for (const QString& event : recent_) text += QStringLiteral("\n  ") + event;
    return text;
  }

  // The box must hold the focus for the editing events to reach it as
  // typing does: through the application, to the focus widget.
  QWidget* Typed() { return QApplication::focusWidget(); }

  void ReactivateIfNeeded() {
    if (QApplication::activeWindow() == form_.get()) return;
    QApplication::setActiveWindow(form_.get());
    QVERIFY2(QTest::qWaitForWindowActive(form_.get(), kEventWaitMs), qPrintable(Context("window not active again")));
  }

  void Edit(Dice& dice) {
    QVERIFY2(Typed() == box_ && QApplication::activeWindow() == form_.get(),
             qPrintable(Context("the box lost the focus or the window its activation")));
    const QString before = box_->text();
    QString event;
    const int kind = dice.Below(100);
    if (kind < 50) {
      const char c = char(0x20 + dice.Below(0x7F - 0x20));
      QTest::keyClick(Typed(), c);
      event = QStringLiteral("type '%1'").arg(QChar(c));
    } else if (kind < 72) {
      const Key& key = dice.Pick(kEditKeys);
      QTest::keyClick(Typed(), key.key, key.modifiers);
      event = QString::fromLatin1(key.name);
    } else if (kind < 86) {
      const bool fromClipboard = dice.Chance(20);  // what Ctrl+C or Ctrl+X left there
      const QString text = fromClipboard ? QApplication::clipboard()->text() : PasteText(dice);
      if (!fromClipboard) QApplication::clipboard()->setText(text);
      const bool overAll = dice.Chance(35);
      if (overAll) box_->selectAll();
      QTest::keyClick(Typed(), Qt::Key_V, Qt::ControlModifier);
      event = QStringLiteral("paste %1%2").arg(Quoted(text), overAll ? QStringLiteral(" over all") : QString());
    } else if (kind < 93) {
      const Key& key = dice.Pick(kStepKeys);
      QTest::keyClick(Typed(), key.key, key.modifiers);
      event = QString::fromLatin1(key.name);
    } else if (kind < 97) {
      const QPoint at = box_->rect().center();
      const int delta = dice.Chance(50) ? 120 : -120;
      QWheelEvent wheel(at, box_->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(box_, &wheel);
      event = delta > 0 ? QStringLiteral("wheel up") : QStringLiteral("wheel down");
    } else {
      const bool up = dice.Chance(50);
      QTest::mouseClick(box_, Qt::LeftButton, Qt::NoModifier,
                        ArrowButton(box_, up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown));
      event = up ? QStringLiteral("up button") : QStringLiteral("down button");
    }
    Log(event);
    ++edits_;
    if (box_->text() != before) ++textChanges_;
    QVERIFY2(box_->hasFocus(), qPrintable(Context("an editing event took the focus from the box")));
  }

  // Moves the focus from the box by a key or a click; every kGoEvery-th
  // time by clicking GO, which then runs.
  void Leave(Dice& dice) {
    const QString before = box_->text();
    ++focusChanges_;
    if (focusChanges_ % kGoEvery == 0) {
      Go(before);
      return;
    }
    QString event;
    switch (dice.Below(6)) {
      case 0:
        QTest::keyClick(Typed(), Qt::Key_Tab);
        event = QStringLiteral("Tab");
        break;
      case 1:
        QTest::keyClick(Typed(), Qt::Key_Backtab, Qt::ShiftModifier);
        event = QStringLiteral("Shift+Tab");
        break;
      case 2:
        Click(*form_, "btClear");
        paneHasNoLines_ = true;
        event = QStringLiteral("click Clear");
        break;
      case 3:
        QTest::mouseClick(Pane(*form_)->viewport(), Qt::LeftButton);
        event = QStringLiteral("click pane");
        break;
      case 4:
        Control<QPushButton>(*form_, "btClear")->setFocus(Qt::OtherFocusReason);
        event = QStringLiteral("focus Clear");
        break;
      case 5:
        Pane(*form_)->setFocus(Qt::OtherFocusReason);
        event = QStringLiteral("focus pane");
        break;
    }
    Log(event);
    CheckLeft(before);
  }

  void CheckLeft(const QString& before) {
    QVERIFY2(!box_->hasFocus(), qPrintable(Context("the focus did not leave the box")));
    const QString text = box_->text();
    QVERIFY2(Readable(text), qPrintable(Context("left with " + Quoted(text))));
    if (const std::optional<QString> expected = KnownOutcome(before)) {
      ++knownOutcomes_;
      QVERIFY2(text == *expected,
               qPrintable(Context(Quoted(before) + " left as " + Quoted(text) + ", not " + Quoted(*expected))));
    }
  }

  // Clicks GO: the box is left first, then the run reads its text.
  void Go(const QString& before) {
    const QString paneBefore = Pane(*form_)->toPlainText();
    const std::size_t reportsBefore = form_->reports.size();
    boxDriver::BoxDriver driver(boxDriver::Answer::Ok);
    Click(*form_, "btGo");
    Log(QStringLiteral("click GO"));
    CheckLeft(before);
    if (QTest::currentTestFailed()) return;

    const QString text = box_->text();
    const QString pane = Pane(*form_)->toPlainText();
    if (text == u"Nan") {
      ++nanRuns_;
      QVERIFY2(driver.seen.shown, qPrintable(Context("no error box for \"Nan\"")));
      QVERIFY2(driver.seen.text.startsWith("\"Nan\" is an invalid integer.\n\n"),
               qPrintable(Context("error box: " + driver.seen.text)));
      QVERIFY2(pane == paneBefore, qPrintable(Context("the failed run appended to the pane")));
      QVERIFY2(form_->reports.size() == reportsBefore, qPrintable(Context("the failed run reported")));
      ReactivateIfNeeded();
      return;
    }

    ++numberRuns_;
    const int n = text.toInt();
    QVERIFY2(!driver.seen.shown, qPrintable(Context("error box: " + driver.seen.text)));
    QVERIFY2(form_->reports.size() == reportsBefore + 2, qPrintable(Context("not two reports")));
    for (std::size_t i = reportsBefore; i < form_->reports.size(); ++i)
      QVERIFY2(form_->reports[i].order == n,
               qPrintable(Context(QStringLiteral("report of order %1").arg(form_->reports[i].order))));
    const QString separator = paneHasNoLines_ ? QString() : QStringLiteral("\n");
    QVERIFY2(pane.startsWith(paneBefore + separator), qPrintable(Context("the pane's earlier text changed")));
    const QStringList appended = pane.mid(paneBefore.size() + separator.size()).split(u'\n');
    QVERIFY2(appended.size() == n + 3 && appended.front() == QStringLiteral("%1x%1 Matrix").arg(n) &&
                 appended.value(1) == u"Input Matrix" && appended.back().isEmpty(),
             qPrintable(Context("appended:\n" + appended.join(u'\n'))));
    paneHasNoLines_ = false;
  }

  // Back into the box: by Shift+Tab from Clear, Tab from the pane, a click
  // on its text, or setFocus.
  void Return(Dice& dice) {
    const QWidget* from = QApplication::focusWidget();
    const QString name = from ? from->objectName() : QString();
    const int way = dice.Below(3);
    QString event;
    if (way == 0 && name == u"btClear") {
      QTest::keyClick(Typed(), Qt::Key_Backtab, Qt::ShiftModifier);
      event = QStringLiteral("Shift+Tab from Clear");
    } else if (way == 0 && name == u"Memo") {
      QTest::keyClick(Typed(), Qt::Key_Tab);
      event = QStringLiteral("Tab from pane");
    } else if (way <= 1) {
      QLineEdit* edit = box_->findChild<QLineEdit*>();
      QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier,
                        QPoint(1 + dice.Below(edit->width() - 2), edit->height() / 2));
      event = QStringLiteral("click box");
    } else {
      box_->setFocus(Qt::OtherFocusReason);
      event = QStringLiteral("focus box");
    }
    Log(event + " (from " + name + ")");
    QVERIFY2(box_->hasFocus(), qPrintable(Context("the focus did not come back to the box")));
  }

 private slots:
  void initTestCase() { rtl::InitFormatSettings(); }
  void cleanup() { form_.reset(); }

  void randomEventsKeepTheOrderReadable() {
    Dice dice(kSeed);
    form_ = std::make_unique<RecordingForm>();
    QVERIFY(ShowActive(*form_));
    box_ = OrderBox(*form_);
    QVERIFY(box_);
    box_->setFocus(Qt::OtherFocusReason);
    QVERIFY(box_->hasFocus());

    for (index_ = 0; index_ < kEvents; ++index_) {
      if (dice.Chance(12)) {
        Leave(dice);
        if (QTest::currentTestFailed()) return;
        Return(dice);
      } else {
        Edit(dice);
      }
      if (QTest::currentTestFailed()) return;
    }

    qInfo("seed %u, decimal separator \"%s\": %d events, %d edits changed the text in %d, %d focus changes "
          "(%d with a known outcome), GO runs: %d of an order, %d of \"Nan\"",
          kSeed, qPrintable(Separator()), kEvents, edits_, textChanges_, focusChanges_, knownOutcomes_, numberRuns_,
          nanRuns_);
    // The events reached the box: most keys are swallowed, yet a good share
    // of the edits change its text.
    QVERIFY2(textChanges_ * 4 >= edits_, qPrintable(Context("too few text changes")));
    QVERIFY2(numberRuns_ > 0 && nanRuns_ > 0, qPrintable(Context("a kind of run never happened")));
  }
};

QTEST_MAIN(TestOrderBoxFuzz)
#include "test_orderBoxFuzz.moc"
